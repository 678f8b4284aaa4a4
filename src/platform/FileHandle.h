#pragma once

#include <cstdio>
#include <memory>

// A C stream that is closed when its owner goes.
struct FileCloser {
    void operator()(std::FILE *p) const { std::fclose(p); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

#pragma once

#include <dirent.h>
#include <memory>

// An open folder listing that is closed when its owner goes.
struct DirCloser {
    void operator()(DIR *p) const { ::closedir(p); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

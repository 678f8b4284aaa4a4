// Runs a libFuzzer target's entry point once on each file named on the command line, and on each
// file in a folder named there, after its set-up as libFuzzer calls it, as a plain program: the
// test runs replay every seed this way in the ordinary and the sanitizer builds, and a test can
// watch one input with a tool of its own (valgrind sees the writes of libraries that are not built
// with the sanitizers). Each input's name goes to standard error before it runs, so that a crash
// says which one it was.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize);
// Defined by the targets that set something up first (a settings folder of their own, say).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *pArgc, char ***pArgv);

namespace
{

bool Replay(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::cerr << "replaying " << path << '\n';
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::vector<std::filesystem::path> inputs;
        std::error_code error;
        if (std::filesystem::is_directory(arg, error)) {
            for (const auto &entry : std::filesystem::directory_iterator(arg, error))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            if (error || inputs.empty()) {
                std::cerr << "no inputs in " << arg << '\n';
                return 2;
            }
            std::sort(inputs.begin(), inputs.end());
        } else {
            inputs.push_back(arg);
        }
        for (const auto &path : inputs)
            if (!Replay(path))
                return 2;
    }
    return 0;
}

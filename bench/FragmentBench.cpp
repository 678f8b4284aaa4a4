// Decoding fragmented files of one-byte samples over one mdat as a conversion decodes them (the
// reader opens the file, then every sample is read and decoded), for a growing number of
// fragments of one track fragment each:
// - SharedBytes: runs of 7,520 samples that all name the same bytes; at 2,000 fragments such a
//   file claims 97 hours of audio in less than 200 KB, and its decoding once took hours. The
//   reader keeps only the samples the file's bytes can hold, so the time stays that of one run
//   however many fragments follow;
// - OwnBytes: runs of 4 samples with bytes of their own, the honest shape; the time grows
//   with the fragments, linearly.
// The samples counter is what the reader reports. bench/run-fragment-bench builds and runs it.
#include "engine/AacStreamDecoder.h"
#include "mp4ff/Mp4Stream.h"
#include "support/FragmentBuilder.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

namespace
{

// Takes the decoded samples and drops them.
class DiscardingSink : public IDecodeSink
{
public:
    bool Put(const int32_t *, uint32_t) override { return true; }
    bool Running() override { return true; }
    void Warn(const QString &) override {}
    void Fail(const QString &) override {}
};

void Decode(benchmark::State &state, uint32_t nRunSamples, bool bShared)
{
    const Bytes moov = MovieBoxOf(ReadFileBytes(FixturePath("fragmented.m4a")), 1024, 1);
    const Bytes file =
        BuildOneByteFragments(moov, uint32_t(state.range(0)), 1, nRunSamples, bShared);
    int32_t nSamples = 0;
    for (auto _ : state) {
        MemoryStream stream{file};
        mp4ff_callback_t callbacks = MemoryCallbacks(&stream);
        if (const Mp4Handle mp4{mp4ff_open_read(&callbacks)})
            nSamples = mp4ff_num_samples(mp4.get(), 0);
        stream.nPosition = 0;
        DiscardingSink sink;
        benchmark::DoNotOptimize(DecodeAacStream(callbacks, QString(), 2, sink));
    }
    state.counters["samples"] = nSamples;
    state.counters["file_kb"] = double(file.size()) / 1024.0;
}

void SharedBytes(benchmark::State &state)
{
    Decode(state, 7520, true);
}
void OwnBytes(benchmark::State &state)
{
    Decode(state, 4, false);
}

} // namespace

BENCHMARK(SharedBytes)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnBytes)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

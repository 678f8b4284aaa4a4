#pragma once

#include <cstdint>
#include <memory>

class CConversionContext;
struct sox_effects_chain_t;

// The second stage of a job, on a thread of its own: an effects chain that reads the job's first
// ring buffer, changes the channels and the rate as planned, filters, and writes the job's second
// ring buffer. It starts the encoder thread once its chain is built.
class CProcessStage
{
public:
    explicit CProcessStage(CConversionContext &job);
    ~CProcessStage();
    CProcessStage(const CProcessStage &) = delete;
    CProcessStage &operator=(const CProcessStage &) = delete;

    // 1 when the chain ran to its end (or the job stopped it), 0 after an error.
    int32_t Process();

private:
    // Builds the chain; false, with the error reported, when it cannot turn the source's shape
    // into the planned one.
    bool BuildChain();
    void StartEncoder();

    struct ChainDeleter {
        void operator()(sox_effects_chain_t *p) const;
    };

    CConversionContext &m_job;
    std::unique_ptr<sox_effects_chain_t, ChainDeleter> m_chain;
};

void ProcessingThreadProc(CConversionContext *pJob);

/*
 * Uses a self-pipe: the signal handler writes to a nonblocking, close-on-exec pipe whose read end
 * a QSocketNotifier watches, so the callback runs from the event loop rather than inside the
 * signal. The pipe is held in a file-scope global because that is all the handler can reach.
 */
#include "platform/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler's only way out: it writes a byte here, and the event loop reads it.
int g_pipe[2] = {-1, -1};

void OnStopSignal(int)
{
    // write may change errno under whatever code the signal interrupted, so errno is restored
    // afterwards.
    const int nSavedErrno = errno;
    const char c = 1;
    // The result is ignored. The write end is nonblocking, so even a full pipe never stalls the
    // handler, and a full pipe already holds a pending wakeup.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    errno = nSavedErrno;
}

} // namespace

CStopSignals::CStopSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal))
{
    // If the pipe cannot be made, no handler is installed and m_pNotifier stays null, so the
    // destructor does nothing.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_pNotifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CStopSignals::OnReadable);
    struct sigaction action {
    };
    action.sa_handler = OnStopSignal;
    // SA_RESTART lets system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : kSignals)
        ::sigaction(nSignal, &action, nullptr);
}

CStopSignals::~CStopSignals()
{
    if (!m_pNotifier)
        return;
    for (const int nSignal : kSignals)
        std::signal(nSignal, SIG_DFL);
    delete m_pNotifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CStopSignals::OnReadable()
{
    char buffer[16];
    // The pipe is drained fully, so a burst of signals gives one callback and the notifier does
    // not fire again for bytes already seen.
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    m_onSignal();
}

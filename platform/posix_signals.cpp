#include <csignal>
#include <cstring>

#include "platform/posix_platform.h"

namespace {

volatile sig_atomic_t ctrlCPending = 0;
volatile sig_atomic_t ctrlBreakPending = 0;

void onCtrlC(int) { ctrlCPending = 1; }
void onCtrlBreak(int) { ctrlBreakPending = 1; }

// Returns the disposition it replaced.
struct sigaction setDisposition(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  struct sigaction previous;
  std::memset(&previous, 0, sizeof previous);
  sigaction(signal, &action, &previous);
  return previous;
}

// A signal the parent told us to ignore, as nohup does, stays ignored. Set
// and put back rather than looked at first: one call a signal, not two.
void handleUnlessIgnored(int signal, void (*handler)(int), sigset_t* handled) {
  struct sigaction previous = setDisposition(signal, handler);
  if (previous.sa_handler == SIG_IGN) {
    sigaction(signal, &previous, nullptr);
    return;
  }
  sigaddset(handled, signal);
}

// Every signal whose default action ends the process and that no crash of
// the tool itself raises. Each ends the run as a Ctrl-C does, so that a
// timeout, a job control system or a judging sandbox never leaves a
// temporary file behind.
constexpr int kCtrlCSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGIO,   SIGSTKFLT};

}  // namespace

void installBreakHandlers() {
  // Held back while the handlers go in, so that none is handled in the
  // moment before a signal the parent ignored is put back to ignored.
  sigset_t all;
  sigfillset(&all);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &all, &before);
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : kCtrlCSignals) handleUnlessIgnored(signal, onCtrlC, &handled);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    handleUnlessIgnored(signal, onCtrlC, &handled);
  handleUnlessIgnored(SIGQUIT, onCtrlBreak, &handled);
  // A file-size limit then fails the write with EFBIG, a full disk's stop,
  // and a closed standard output loses the stop's line but keeps its status.
  setDisposition(SIGXFSZ, SIG_IGN);
  setDisposition(SIGPIPE, SIG_IGN);
  // A break that arrived while a parent held it blocked is acted on now, not lost.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

Breaks PosixPlatform::breaks() { return {ctrlCPending != 0, ctrlBreakPending != 0}; }

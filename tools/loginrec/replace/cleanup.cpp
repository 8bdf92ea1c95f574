#include "replace/cleanup.hpp"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace loginrec {
namespace {

// The temporary file a stopping signal removes, by its name in its
// directory; an empty name when there is none.  Written only with those
// signals blocked.
int pending_directory = -1;
char pending[NAME_MAX + 1];

// Every signal whose default action ends the process and that a
// handler can catch; SIGKILL cannot be, and removes nothing.
constexpr int fixed_stopping_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL,
    SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGTERM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
    SIGSYS};

template <typename Each> void for_each_stopping_signal(Each each)
{
	for (int s : fixed_stopping_signals)
		each(s);
	for (int s = SIGRTMIN; s <= SIGRTMAX; s++)
		each(s);
}

extern "C" void remove_pending_and_stop(int signal)
{
	if (pending[0] != '\0')
		(void)::unlinkat(pending_directory, pending, 0);
	// The handler was reset on entry: the signal, delivered again once
	// the handler returns, now ends the tool as it would have.
	(void)::raise(signal);
}

} // namespace

static_assert(sizeof(sigset_t) <= 128);

StoppingSignalsBlocked::StoppingSignalsBlocked()
{
	sigset_t set;
	sigemptyset(&set);
	for_each_stopping_signal([&](int s) { sigaddset(&set, s); });
	(void)::sigprocmask(
	    SIG_BLOCK, &set, reinterpret_cast<sigset_t *>(saved_));
}

StoppingSignalsBlocked::~StoppingSignalsBlocked()
{
	(void)::sigprocmask(
	    SIG_SETMASK, reinterpret_cast<const sigset_t *>(saved_), nullptr);
}

void remove_pending_file_on_stopping_signals()
{
	for_each_stopping_signal([](int s) {
		struct sigaction old {};
		if (::sigaction(s, nullptr, &old) != 0 ||
		    old.sa_handler == SIG_IGN)
			return;
		struct sigaction action {};
		action.sa_handler = remove_pending_and_stop;
		action.sa_flags = SA_RESETHAND;
		sigemptyset(&action.sa_mask);
		(void)::sigaction(s, &action, nullptr);
	});
}

void set_pending_file(int directory, const std::string &name)
{
	std::size_t n = std::min(name.size(), sizeof pending - 1);
	std::memcpy(pending, name.data(), n);
	pending[n] = '\0';
	pending_directory = directory;
}

} // namespace loginrec

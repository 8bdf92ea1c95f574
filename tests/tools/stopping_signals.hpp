// The signals that end the tool while it writes a file, as rows of the
// tests that stop it, named by their usual names.
#pragma once

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

namespace test {

struct StoppingSignal {
	int number;
	std::string name;
};

inline void PrintTo(const StoppingSignal &s, std::ostream *os)
{
	*os << "SIG" << s.name;
}

// Each signal whose default action ends the process and that a handler
// can catch.
inline std::vector<StoppingSignal> catchable_stopping_signals()
{
	return {{SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"},
	    {SIGQUIT, "QUIT"}, {SIGPIPE, "PIPE"}, {SIGUSR1, "USR1"},
	    {SIGUSR2, "USR2"}, {SIGALRM, "ALRM"}, {SIGXCPU, "XCPU"},
	    {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"}, {SIGIO, "IO"},
	    {SIGSYS, "SYS"}, {SIGABRT, "ABRT"}, {SIGRTMIN, "RTMIN"},
	    {SIGRTMAX, "RTMAX"}};
}

// Those no handler can catch: SIGKILL, and the two the C library keeps
// for itself below SIGRTMIN.
inline std::vector<StoppingSignal> uncatchable_stopping_signals()
{
	return {{SIGKILL, "KILL"}, {32, "32"}, {33, "33"}};
}

inline std::string signal_label(
    const testing::TestParamInfo<StoppingSignal> &info)
{
	return info.param.name;
}

} // namespace test

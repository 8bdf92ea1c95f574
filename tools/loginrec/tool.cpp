// The table of commands, and the one mapping from an outcome to the
// exit status.  Each command adds its own options, in its own file.
#include "tool.hpp"

#include <csignal>
#include <exception>
#include <functional>

#include "base/failure.hpp"
#include "base/file.hpp"
#include "cli/program.hpp"
#include "commands/check.hpp"
#include "commands/lastlog.hpp"
#include "commands/list.hpp"
#include "commands/make.hpp"
#include "commands/sessions.hpp"
#include "commands/usage.hpp"
#include "text/messages.hpp"

namespace {

using loginrec::Outcome;

// The one place an outcome becomes the process's exit status.
int exit_status(Outcome outcome)
{
	switch (outcome) {
	case Outcome::ok:
		return 0;
	case Outcome::file_error:
		return 1;
	case Outcome::bad_input:
		return 2;
	}
	return 1;
}

// The tool's commands, in the order the help lists them.
const loginrec::Command *const commands[] = {&loginrec::list_command,
    &loginrec::sessions_command, &loginrec::usage_command,
    &loginrec::lastlog_command, &loginrec::make_command,
    &loginrec::check_command};

const loginrec::Program tool = {
    "loginrec",
    "List login-record files, pair and sum a login history, check and "
    "make record files.",
    "loginrec " LOGINREC_VERSION,
    commands,
};

} // namespace

void loginrec::with_command_line(const std::function<void(CLI::App &)> &see)
{
	with_program(tool, see);
}

int loginrec::run_tool(int argc, char **argv)
{
	loginrec::hold_closed_standard_descriptors();
	// A write past the file size limit then fails with EFBIG, which is
	// reported, instead of killing the tool mid-file.
	(void)std::signal(SIGXFSZ, SIG_IGN);
	try {
		return exit_status(run_program(tool, argc, argv));
	} catch (const loginrec::Failure &e) {
		loginrec::complain(e.what());
		return exit_status(e.outcome);
	} catch (const std::exception &e) {
		loginrec::complain(e.what());
	} catch (...) {
		loginrec::complain("unexpected failure");
	}
	return exit_status(Outcome::file_error);
}

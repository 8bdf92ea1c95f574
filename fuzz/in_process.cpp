/*
 * Lets a fuzzer call the tool's commands in its own process by putting memory files behind
 * descriptors 0 and 1. Each prepare() refills the input and empties the output, the command runs,
 * and output() then reads back what it wrote. System calls that fail here abort the process.
 */
#include "in_process.hpp"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "base/file.hpp"
#include "base/output.hpp"
#include "text/escape.hpp"

namespace in_process {
namespace {

// Standard input and output become memory files, once.
void take_standard_streams()
{
	static bool taken = false;
	if (taken)
		return;
	for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
		int file = ::memfd_create("loginrec-fuzz", 0);
		if (file < 0 || ::dup2(file, fd) != fd)
			std::abort();
		::close(file);
	}
	taken = true;
}

} // namespace

void prepare(std::string_view input)
{
	take_standard_streams();
	// ftruncate leaves the file offset where it was, so each file is also rewound; the input is
	// rewound again after writing, or the command would start at its end.
	if (::ftruncate(STDIN_FILENO, 0) != 0 ||
	    ::lseek(STDIN_FILENO, 0, SEEK_SET) != 0 ||
	    !loginrec::write_all(STDIN_FILENO, input) ||
	    ::lseek(STDIN_FILENO, 0, SEEK_SET) != 0 ||
	    ::ftruncate(STDOUT_FILENO, 0) != 0 ||
	    ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
		std::abort();
}

std::string output()
{
	std::string out;
	char block[65536];
	for (off_t at = 0;;) {
		ssize_t got = ::pread(STDOUT_FILENO, block, sizeof block, at);
		if (got < 0)
			std::abort();
		if (got == 0)
			return out;
		out.append(block, static_cast<std::size_t>(got));
		at += got;
	}
}

std::string message_line(const loginrec::Failure &failure)
{
	return "loginrec: " + loginrec::escape(failure.what()) + "\n";
}

void require(bool property, const std::string &what)
{
	if (property)
		return;
	std::fprintf(stderr, "property failed: %s\n", what.c_str());
	std::abort();
}

} // namespace in_process

/*
 * Supports reader tests with a fresh directory per test, files of encoded records, and
 * byte-for-byte checks of what the reader returns. The reader's state is shared by the whole
 * process, so the fixture closes it both before and after each test. A FIFO is fed from a forked
 * child, which the caller must later wait for.
 */
#include "record_test.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test {

pid_t write_to_fifo(const std::string &path, const std::string &bytes)
{
	pid_t writer = fork();
	if (writer == 0) {
		// Opening a FIFO for writing blocks until a reader opens it, which would hang a test that
		// did both in one process.
		int fd = open(path.c_str(), O_WRONLY);
		bool wrote = fd >= 0 &&
		    ::write(fd, bytes.data(), bytes.size()) ==
		        static_cast<ssize_t>(bytes.size());
		// _exit skips the exit handlers and stdio buffers inherited from the parent, which would
		// otherwise run or be flushed twice.
		_exit(wrote ? 0 : 1);
	}
	return writer;
}

bool writer_wrote_all(pid_t writer)
{
	int status = 0;
	// A failed fork gives -1, which waitpid would take to mean any child. A writer killed by a
	// signal, such as SIGPIPE, counts as not having written everything.
	return writer > 0 && waitpid(writer, &status, 0) == writer &&
	    WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::vector<Record> three_records = {
    {"tty1", "alice", "", 1766419757},
    {"pts/0", "bob", "10.0.0.7", 1766420000},
    {"pts/1", "carol", "ws12.example.org", 1766423600},
};

std::string records_bytes(
    const std::vector<Record> &records, recordio::ByteOrder order)
{
	return recordio::encode_file(records, order);
}

testing::AssertionResult holds_bytes(
    const struct utmp *u, std::string_view bytes)
{
	if (u == nullptr)
		return testing::AssertionFailure() << "got no record";
	// The sizes must agree before memcmp, which reads sizeof *u bytes from both sides.
	if (bytes.size() != sizeof *u)
		return testing::AssertionFailure()
		    << "expected " << bytes.size() << " bytes";
	// This also compares the bytes after a field's first zero, so a mismatch can be reported with
	// decoded fields that look just as expected.
	if (std::memcmp(u, bytes.data(), sizeof *u) != 0) {
		Record got = recordio::decode(
		    reinterpret_cast<const unsigned char *>(u));
		return testing::AssertionFailure()
		    << "got line '" << got.line << "' name '" << got.name
		    << "' host '" << got.host << "' time " << got.time;
	}
	return testing::AssertionSuccess();
}

testing::AssertionResult holds(const struct utmp *u, const Record &expected)
{
	recordio::Bytes b = recordio::encode(expected);
	return holds_bytes(u,
	    std::string_view(
	        reinterpret_cast<const char *>(b.data()), b.size()));
}

void RecordFileTest::SetUp()
{
	endutent();
	std::string templ =
	    (fs::temp_directory_path() / "utmp-test-XXXXXX").string();
	ASSERT_NE(mkdtemp(templ.data()), nullptr) << std::strerror(errno);
	// Links in /proc/self/fd show resolved paths, so stream_open() would miss files if the
	// temporary directory were reached through a symbolic link.
	dir_ = fs::canonical(templ).string();
	saved_cwd_ = fs::current_path().string();
}

void RecordFileTest::TearDown()
{
	endutent();
	std::error_code ec;
	// A test may have moved into the directory, so the old working directory is restored before
	// the removal. Errors go to ec and do not throw.
	fs::current_path(saved_cwd_, ec);
	fs::remove_all(dir_, ec);
}

std::string RecordFileTest::path(std::string_view name) const
{
	return dir_ + "/" + std::string(name);
}

std::string RecordFileTest::write(
    std::string_view name, const std::vector<Record> &records)
{
	return write_bytes(name, records_bytes(records));
}

std::string RecordFileTest::write_bytes(
    std::string_view name, std::string_view bytes)
{
	std::string p = path(name);
	recordio::write_file(p, bytes);
	return p;
}

void RecordFileTest::append_bytes(std::string_view name, std::string_view bytes)
{
	recordio::append_file(path(name), bytes);
}

void RecordFileTest::use(std::string_view name)
{
	// A failed ASSERT returns only from this helper; the calling test carries on.
	ASSERT_EQ(utmpname(path(name).c_str()), 1) << path(name);
}

} // namespace test

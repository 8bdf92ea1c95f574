// Files that change, vanish or are not files at all, with real files.
// Whatever happens the reader returns whole records or null, and leaves
// no descriptor behind once it has said null.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "labelled.hpp"
#include "record_test.hpp"

namespace test {
namespace {

const std::vector<Record> replacement = {
    {"tty9", "zoe", "new.example.org", 1797955757},
    {"tty8", "yan", "", 1797955700},
};

// Reads on until null (at most limit calls) and checks that every record
// returned is one of the known ones.
int drain(const std::vector<Record> &known, int limit = 16)
{
	int n = 0;
	// The limit is tested before the call, so a reader that never gives null ends the loop instead
	// of hanging the test.
	for (struct utmp *u; n < limit && (u = getutent()) != nullptr; n++) {
		bool whole = false;
		for (const Record &r : known)
			whole = whole || holds(u, r);
		EXPECT_TRUE(whole)
		    << "record " << n << " is not a whole known record";
	}
	return n;
}

std::vector<Record> both_sets()
{
	// A file that grows can yield old and appended records, so either set counts as known.
	std::vector<Record> all = three_records;
	all.insert(all.end(), replacement.begin(), replacement.end());
	return all;
}

// Starts each test with the file open and its first record already read, so that the change
// happens under a stream in use.
class ChangeUnderCursor : public RecordFileTest {
protected:
	void SetUp() override
	{
		RecordFileTest::SetUp();
		write("f", three_records);
		use("f");
		ASSERT_TRUE(holds(getutent(), three_records[0]));
	}
};

struct Change : Labelled {
	void (*apply)(const std::string &path);
};

class FileChanges : public ChangeUnderCursor,
                    public testing::WithParamInterface<Change> {};

TEST_P(FileChanges, EndInWholeRecordsOrNull)
{
	GetParam().apply(path("f"));
	// How many records still come depends on what the stream had buffered before the change, so
	// only their wholeness is checked and the count is ignored.
	drain(both_sets());
	// This relies on drain having reached null before its limit of 16; the files here hold at most
	// five records.
	EXPECT_FALSE(stream_open());
	// A fresh open sees the file as it is now.
	endutent();
	drain(both_sets());
	EXPECT_FALSE(stream_open());
}

INSTANTIATE_TEST_SUITE_P(Changes, FileChanges,
    testing::Values(Change{{"truncated_to_a_record_and_a_half"},
                        [](const std::string &p) {
	                        // 60 bytes are one record of 40 and half of the next, so the later
	                        // fresh open refuses the file by its size.
	                        ASSERT_EQ(truncate(p.c_str(), 60), 0);
                        }},
        Change{{"truncated_to_zero"},
            [](const std::string &p) { ASSERT_EQ(truncate(p.c_str(), 0), 0); }},
        Change{{"grown_by_whole_records"},
            [](const std::string &p) {
	            recordio::append_file(p, records_bytes(replacement));
            }},
        Change{{"grown_by_part_of_a_record"},
            [](const std::string &p) {
	            // Three records and 13 bytes make 133, no multiple of 40: a fresh open gives null
	            // at once.
	            recordio::append_file(p, std::string(13, 'p'));
            }}),
    by_label);

// A rename moves the name to another file while the open stream stays on the old one. The new
// content shows only after a fresh open, reached here in three ways: by the end of the file, by a
// newly set name and by endutent.
TEST_F(ChangeUnderCursor, ReplacedByRenameKeepsReadingTheOpenFile)
{
	write("new", replacement);
	ASSERT_EQ(std::rename(path("new").c_str(), path("f").c_str()), 0);

	EXPECT_TRUE(holds(getutent(), three_records[1]));
	EXPECT_TRUE(holds(getutent(), three_records[2]));
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_TRUE(holds(getutent(), replacement[0]))
	    << "reopened: the new file";

	write("newer", three_records);
	ASSERT_EQ(std::rename(path("newer").c_str(), path("f").c_str()), 0);
	use("f");
	EXPECT_TRUE(holds(getutent(), three_records[0])) << "after utmpname";
	write("newest", replacement);
	ASSERT_EQ(std::rename(path("newest").c_str(), path("f").c_str()), 0);
	endutent();
	EXPECT_TRUE(holds(getutent(), replacement[0])) << "after endutent";
}

TEST_F(ChangeUnderCursor, DeletedWhileOpenReadsToItsEndThenIsGone)
{
	ASSERT_EQ(unlink(path("f").c_str()), 0);
	EXPECT_TRUE(holds(getutent(), three_records[1]));
	EXPECT_TRUE(holds(getutent(), three_records[2]));
	EXPECT_EQ(getutent(), nullptr);
	// Linux shows a descriptor whose file was unlinked under its old path with this suffix, so the
	// plain path would find nothing even if the stream had leaked.
	EXPECT_EQ(descriptor_on(path("f") + " (deleted)"), -1);
	// The name no longer exists, so this call tries to open it again and fails.
	EXPECT_EQ(getutent(), nullptr);
}

struct OddPath : Labelled {
	std::string (*make)(RecordFileTest &t, const std::string &dir);
	int records; // whole records expected
};

// Makes write public, so that the parameter lambdas, which are not members, can call it.
class OddPaths : public RecordFileTest,
                 public testing::WithParamInterface<OddPath> {
public:
	using RecordFileTest::write;
};

TEST_P(OddPaths, GiveWholeRecordsOrNull)
{
	std::string p = GetParam().make(*this, dir());
	// The process may already hold a path such as /dev/null, so the final count is compared with
	// this one and not with zero.
	int held_before = descriptors_on(p);
	ASSERT_EQ(utmpname(p.c_str()), 1);
	for (int i = 0; i < GetParam().records; i++)
		EXPECT_TRUE(holds(getutent(), three_records.at(i)));
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
	EXPECT_EQ(descriptors_on(p), held_before);
}

INSTANTIATE_TEST_SUITE_P(Paths, OddPaths,
    testing::Values(OddPath{{"directory"},
                        [](RecordFileTest &, const std::string &d) {
	                        // Linux lets a directory be opened for reading, so null has to come
	                        // from the size check or from the failing read.
	                        std::filesystem::create_directory(d + "/dir");
	                        return d + "/dir";
                        },
                        0},
        OddPath{{"dev_null"},
            [](RecordFileTest &, const std::string &) {
	            // Its size of 0 is a whole number of records, so the open is accepted and the
	            // first read meets the end.
	            return std::string("/dev/null");
            },
            0},
        OddPath{{"symbolic_link_to_a_record_file"},
            [](RecordFileTest &t, const std::string &d) {
	            // The cast is valid because the test body passes itself, an OddPaths, as t.
	            static_cast<OddPaths &>(t).write("target", three_records);
	            std::filesystem::create_symlink(d + "/target", d + "/link");
	            return d + "/link";
            },
            3},
        OddPath{{"dangling_symbolic_link"},
            [](RecordFileTest &, const std::string &d) {
	            std::filesystem::create_symlink(
	                d + "/nothing", d + "/link");
	            return d + "/link";
            },
            0},
        OddPath{{"nothing_at_all"},
            [](RecordFileTest &, const std::string &d) {
	            return d + "/nothing";
            },
            0},
        OddPath{{"through_a_file_as_directory"},
            [](RecordFileTest &t, const std::string &d) {
	            static_cast<OddPaths &>(t).write("plain", three_records);
	            return d + "/plain/f";
            },
            0}),
    by_label);

class Descriptors : public RecordFileTest {};

TEST_F(Descriptors, OutOfDescriptorsGivesNullThenRecovers)
{
	write("f", three_records);
	use("f");
	struct rlimit saved {};
	ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
	// dup takes the lowest unused number, and closing it frees that number again. As the soft
	// limit it bars every number from there up: if it is 5, only 0 to 4 are allowed and all are
	// taken.
	int lowest_free = dup(0);
	ASSERT_GE(lowest_free, 0);
	close(lowest_free);

	struct rlimit tight = saved;
	tight.rlim_cur = static_cast<rlim_t>(lowest_free);
	ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
	// The result is only kept here and is checked once the limit is restored, so that no check
	// runs while descriptors are unavailable.
	struct utmp *u = getutent();
	ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

	EXPECT_EQ(u, nullptr);
	EXPECT_FALSE(stream_open());
	// The failed open left the stored path alone, so the next call simply tries it again.
	EXPECT_TRUE(holds(getutent(), three_records[0]));
}

// Whether a program started through exec holds a descriptor on path.
bool exec_child_holds(const std::string &path)
{
	pid_t pid = fork();
	if (pid == 0) {
		// Inside the pipeline $$ is still the process id of the shell that exec started, so ls
		// lists that shell's descriptors. The second "sh" fills $0 and the path becomes $1, which
		// keeps the shell from interpreting characters in it.
		execl("/bin/sh", "sh", "-c",
		    "ls -l /proc/$$/fd | grep -qF -- \"$1\"", "sh",
		    path.c_str(), static_cast<char *>(nullptr));
		// Reached only if exec fails. _exit keeps the child from running the test program's exit
		// handlers, and 127 fails the status check below.
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	// grep exits with 0 for a match and 1 for none; anything higher means that the probe itself
	// failed.
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << status;
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Descriptors, ExecChildDoesNotInheritTheOpenFile)
{
	std::string p = write("f", three_records);
	use("f");
	ASSERT_NE(getutent(), nullptr);
	ASSERT_GE(descriptor_on(p), 0);
	// The reader opens with mode "re", whose e sets close-on-exec; without it the shell would
	// inherit the descriptor.
	EXPECT_FALSE(exec_child_holds(p));

	// The probe does see a descriptor that is inherited.
	int inherited = open(p.c_str(), O_RDONLY);
	ASSERT_GE(inherited, 0);
	EXPECT_TRUE(exec_child_holds(p));
	close(inherited);
}

} // namespace
} // namespace test

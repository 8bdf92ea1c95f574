// The replacement in process: the new file has no name until it is
// committed, and then the target's, with the old file's owner, group
// and mode; one not committed leaves nothing; one made where the file
// system cannot make a file without a name is the same but for its
// temporary name.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "record_test.hpp"
#include "replace/replacement.hpp"

namespace loginrec {
namespace {

// By relative names, in its directory: an emulator maps absolute ones
// into its own root.
class Replacing : public test::RecordFileTest {
protected:
	void SetUp() override
	{
		test::RecordFileTest::SetUp();
		ASSERT_EQ(chdir(dir().c_str()), 0);
	}

	std::vector<std::string> entries() const
	{
		std::vector<std::string> names;
		for (const auto &e : std::filesystem::directory_iterator(dir()))
			names.push_back(e.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}

	std::string contents(const std::string &name) const
	{
		std::ifstream in(path(name), std::ios::binary);
		return {std::istreambuf_iterator<char>(in), {}};
	}

	void write_new(const Replacement &r, const std::string &bytes)
	{
		ASSERT_EQ(::write(r.descriptor(), bytes.data(), bytes.size()),
		    static_cast<ssize_t>(bytes.size()));
	}
};

TEST_F(Replacing, NamesTheNewFileOnlyWhenItIsCommitted)
{
	write("out", test::three_records);
	ASSERT_EQ(chmod(path("out").c_str(), 0640), 0);
	{
		Replacement r("out");
		write_new(r, "new");
		EXPECT_EQ(entries(), std::vector<std::string>{"out"});
		r.commit();
	}
	EXPECT_EQ(contents("out"), "new");
	struct stat st {};
	ASSERT_EQ(stat(path("out").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0640u);
	EXPECT_EQ(entries(), std::vector<std::string>{"out"});

	{
		Replacement dropped("out");
		write_new(dropped, "never");
	}
	EXPECT_EQ(contents("out"), "new");
	EXPECT_EQ(entries(), std::vector<std::string>{"out"});

	{
		Replacement made("fresh");
		write_new(made, "made");
		made.commit();
	}
	EXPECT_EQ(contents("fresh"), "made");
}

} // namespace
} // namespace loginrec

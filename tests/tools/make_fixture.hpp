// What the tests of make share: the tool in a directory of its own, and
// JSON lines that make records.
#pragma once

#include <string>
#include <sys/stat.h>
#include <vector>

#include "run_tool.hpp"

namespace test {

// One good record object.
inline const std::string good_line =
    R"({"line":"tty1","name":"root","host":"","time":1})";

class Make : public ToolTest {
protected:
	// n records as JSON lines, 40·n bytes once made.
	static std::string json_records(int n)
	{
		std::string lines;
		for (int i = 0; i < n; i++)
			lines += R"({"line":"pts/1","name":"u)" +
			    std::to_string(i) + R"(","host":"h","time":)" +
			    std::to_string(i) + "}\n";
		return lines;
	}

	mode_t mode_of(const std::string &name) const
	{
		struct stat st {};
		EXPECT_EQ(stat(path(name).c_str(), &st), 0) << name;
		return st.st_mode & 07777;
	}

	std::vector<std::string> entries() const
	{
		return test::entries(dir());
	}
};

} // namespace test

// A history of several files read as one, from the newest's end back:
// put in time order, each in its own byte order, refused where no order
// pairs them, and looked back through across the files.
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

#include "base/failure.hpp"
#include "input/history.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

// Writes small record files, opens them as one History and compares what comes out with what went
// in. The shared walk drains previous() into strings and keeps the opening notes, so that a test
// can check order, times and notes together. Refusals are thrown as the History is built, and pass
// through that walk to the test.
class Histories : public test::RecordFileTest {
protected:
	// What the history hands out, newest first, as "line@time"; what
	// opening the files noted goes to notes.
	std::vector<std::string> walked(
	    const std::vector<std::string> &names, Notes &notes)
	{
		std::vector<std::string> paths;
		paths.reserve(names.size());
		for (const std::string &n : names)
			paths.push_back(path(n));
		HistoryFiles files;
		files.names = paths;
		History history(files);
		notes = history.opening_notes();
		std::vector<std::string> records;
		// The time is read before the next previous(): order() is that of the file the walk stands
		// in, and may change as it crosses into an older one.
		while (const char *r = history.previous())
			records.push_back(std::string(recordio::field_view(
			                      r, recordio::layout::line)) +
			    "@" +
			    std::to_string(
			        recordio::record_time(r, history.order())));
		return records;
	}

	std::vector<std::string> walked(const std::vector<std::string> &names)
	{
		Notes notes;
		return walked(names, notes);
	}
};

TEST_F(Histories, AreReadNewestFirstWhateverOrderTheFilesAreGivenIn)
{
	write(
	    "wtmp.1", {{"a", "u", "", 1797955757}, {"b", "u", "", 1797955758}});
	write("wtmp", {{"c", "u", "", 1797955800}});
	const std::vector<std::string> newest_first = {
	    "c@1797955800", "b@1797955758", "a@1797955757"};
	Notes in_order, reordered;
	EXPECT_EQ(walked({"wtmp.1", "wtmp"}, in_order), newest_first);
	EXPECT_EQ(walked({"wtmp", "wtmp.1"}, reordered), newest_first);
	EXPECT_TRUE(in_order.empty());
	// Stops the test before reordered[0] could be read from an empty list. The note names the
	// files as they were put, oldest first.
	ASSERT_EQ(reordered.size(), 1u);
	EXPECT_EQ(std::get<ReorderNote>(reordered[0]).files,
	    (std::vector<std::string>{path("wtmp.1"), path("wtmp")}));
}

TEST_F(Histories, ReadEachFileInItsOwnByteOrder)
{
	const recordio::ByteOrder other = recordio::other_byte_order();
	// With the older file alone in the other order, one note is due, and its time comes out right
	// if order() follows the walk into it.
	write_bytes(
	    "old", test::records_bytes({{"a", "u", "", 1797955757}}, other));
	write("new", {{"b", "u", "", 1797955800}});
	Notes notes;
	EXPECT_EQ(walked({"old", "new"}, notes),
	    (std::vector<std::string>{"b@1797955800", "a@1797955757"}));
	ASSERT_EQ(notes.size(), 1u);
	const auto &read = std::get<OrderNote>(notes[0]);
	EXPECT_EQ(read.file, path("old"));
	EXPECT_EQ(read.order, other);
	EXPECT_FALSE(read.contradicted);
}

TEST_F(Histories, RefuseFilesThatOverlapAndOneFileGivenTwice)
{
	// b starts at 200, before a ends at 300, so neither file can go wholly before the other.
	write("a", {{"a", "u", "", 100}, {"a", "", "", 300}});
	write("b", {{"b", "u", "", 200}, {"b", "", "", 400}});
	try {
		walked({"a", "b"});
		ADD_FAILURE() << "files that overlap were read";
	} catch (const Failure &e) {
		EXPECT_EQ(e.outcome, Outcome::file_error);
		EXPECT_NE(std::string(e.what()).find("overlap in time"),
		    std::string::npos);
	}
	try {
		walked({"a", "a"});
		ADD_FAILURE() << "one file was read twice";
	} catch (const Failure &e) {
		EXPECT_EQ(e.outcome, Outcome::bad_input);
	}
	// What was noted before the refusal comes with it, to be said.
	write_bytes("c",
	    test::records_bytes(
	        {{"c", "u", "", 1797955700}, {"c", "", "", 1797955900}},
	        recordio::other_byte_order()));
	// The time 1797955800 lies between c's 1797955700 and 1797955900. The byte order of c is noted
	// before the overlap is found, so the failure must carry that note.
	write("d", {{"d", "u", "", 1797955800}});
	try {
		walked({"c", "d"});
		ADD_FAILURE() << "files that overlap were read";
	} catch (const OpeningFailure &e) {
		ASSERT_EQ(e.notes.size(), 1u);
		EXPECT_EQ(std::get<OrderNote>(e.notes[0]).file, path("c"));
	}
}

TEST_F(Histories, LookBackThroughTheRecordsStillToCome)
{
	write("wtmp.1", {{"a", "u", "", 1}, {"b", "u", "", 2}});
	write("wtmp", {{"c", "u", "", 3}, {"d", "u", "", 4}});
	HistoryFiles files;
	files.names = {path("wtmp.1"), path("wtmp")};
	History history(files);
	// Two steps use up wtmp, so looking back has to cross into wtmp.1 and must not give d or c
	// again.
	ASSERT_NE(history.previous(), nullptr); // d
	ASSERT_NE(history.previous(), nullptr); // c
	std::vector<std::string> earlier;
	history.look_back([&](const char *r) {
		earlier.emplace_back(
		    recordio::field_view(r, recordio::layout::line));
		// False here would end the visits after b.
		return true;
	});
	EXPECT_EQ(earlier, (std::vector<std::string>{"b", "a"}));
}

} // namespace
} // namespace loginrec

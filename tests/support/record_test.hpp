// Shared fixture for tests of the reader: a private temporary directory,
// record files written there from readable tables, and probes of the
// descriptors the process holds.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utmp.h>
#include <vector>

#include "descriptors.hpp"
#include "recordio/record_files.hpp"

namespace test {

using recordio::Record;

// Three plausible records used wherever the content does not matter.
extern const std::vector<Record> three_records;

std::string records_bytes(const std::vector<Record> &records,
    recordio::ByteOrder order = recordio::ByteOrder::native);

// A process of its own that opens the FIFO at path for writing, as a
// writer of it would, and writes bytes there; writer_wrote_all() waits
// for it and tells whether it wrote them all.
pid_t write_to_fifo(const std::string &path, const std::string &bytes);
bool writer_wrote_all(pid_t writer);

testing::AssertionResult holds(const struct utmp *u, const Record &expected);
testing::AssertionResult holds_bytes(
    const struct utmp *u, std::string_view bytes);

class RecordFileTest : public testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	std::string path(std::string_view name) const;
	std::string write(
	    std::string_view name, const std::vector<Record> &records);
	std::string write_bytes(std::string_view name, std::string_view bytes);
	void append_bytes(std::string_view name, std::string_view bytes);
	// Points the reader at name in the temporary directory.
	void use(std::string_view name);

	bool stream_open() const { return descriptors_below(dir_) > 0; }
	const std::string &dir() const { return dir_; }

private:
	std::string dir_;
	std::string saved_cwd_;
};

} // namespace test

// The records list prints as they come: a row of the table each, under
// one header before the first file's, or a JSON line each.
#pragma once

#include <cstdint>

#include "base/output.hpp"
#include "text/print_style.hpp"

namespace loginrec {

class RecordPrinter {
public:
	RecordPrinter(const PrintStyle &style, Output &out)
	    : style_(style), out_(out)
	{}

	// Before the first record: the table's header, once however many
	// files come.
	void begin();
	// A record's 40 bytes, with its time as read.
	void record(const char *bytes, std::int64_t time);
	void end() {}

private:
	const PrintStyle &style_;
	Output &out_;
	bool begun_ = false;
};

} // namespace loginrec

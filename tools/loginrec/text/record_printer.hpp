// The records list and lastlog print as they come: a row of the table
// each under one header, a JSON line each, or a CSV row each under a
// header line.
#pragma once

#include <cstdint>
#include <memory>

#include "base/output.hpp"
#include "text/print_style.hpp"
#include "text/printer.hpp"

namespace loginrec {

// A record's 40 bytes, with its time as read.
struct RecordItem {
	const char *bytes;
	std::int64_t time;
};

std::unique_ptr<Printer<RecordItem>> record_printer(
    const PrintStyle &style, Output &out);

} // namespace loginrec

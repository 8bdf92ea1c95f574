// Sessions as the sessions command prints them: a table row each, under
// a header, or one JSON object per line, or a CSV row each under a
// header line.
#pragma once

#include <memory>

#include "base/output.hpp"
#include "rules/session.hpp"
#include "text/print_style.hpp"
#include "text/printer.hpp"

namespace loginrec {

std::unique_ptr<Printer<Session>> session_printer(
    const PrintStyle &style, Output &out);

} // namespace loginrec

// Rows of a parameterised test's table carry a label: it names the test
// and is what GoogleTest prints for the row when a check fails.
#pragma once

#include <concepts>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace test {

struct Labelled {
	const char *label;
};

template <std::derived_from<Labelled> Row>
void PrintTo(const Row &row, std::ostream *os)
{
	*os << row.label;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
inline constexpr auto by_label = [](const auto &info) {
	return std::string(info.param.label);
};

} // namespace test

// The record codec the tests, the tool and the benchmarks share: each
// field where the layout puts it, bounded by its width.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "recordio/layout.hpp"
#include "recordio/recordio.hpp"

namespace test {
namespace {

namespace layout = recordio::layout;

// A record with value in the field at index i and the others empty.
recordio::Record with_field(std::size_t i, const std::string &value)
{
	recordio::Record r;
	std::string *fields[] = {&r.line, &r.name, &r.host};
	*fields[i] = value;
	return r;
}

TEST(RecordCodec, StoresAFieldOfItsWidthAndRefusesOneByteMore)
{
	for (std::size_t i = 0; i < layout::text_fields.size(); i++) {
		const layout::Field &f = layout::text_fields[i];
		SCOPED_TRACE(std::string(f.name));
		std::string full(f.width, 'w');
		recordio::Bytes b = recordio::encode(with_field(i, full));
		const auto *record = reinterpret_cast<const char *>(b.data());
		EXPECT_EQ(std::string(record + f.offset, f.width), full);
		EXPECT_EQ(recordio::field_view(record, f), full);
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(b.data()),
		              f.offset),
		    std::string(f.offset, '\0'))
		    << "spilled into an earlier field";
		EXPECT_EQ(b[f.offset + f.width], '\0')
		    << "spilled into the next field";
		EXPECT_THROW(recordio::encode(with_field(i, full + "w")),
		    std::length_error);
	}
}

TEST(RecordCodec, AFieldIsCutAtItsFirstZeroByte)
{
	recordio::Bytes b =
	    recordio::encode(recordio::Record{"ab", "", "host", 0});
	b[layout::line.offset + 3] = 'z'; // after the terminating zero
	const auto *record = reinterpret_cast<const char *>(b.data());
	EXPECT_EQ(recordio::field_view(record, layout::line), "ab");
	EXPECT_EQ(recordio::field_view(record, layout::name), "");
	EXPECT_EQ(recordio::decode(b.data()).host, "host");
}

TEST(RecordCodec, TimeRoundTripsInEveryByteOrderAndBigEndianIsMostFirst)
{
	for (auto order : {recordio::ByteOrder::native,
	         recordio::ByteOrder::big, recordio::ByteOrder::little}) {
		recordio::Bytes b = recordio::encode(
		    recordio::Record{"", "", "", -0x0102030405060708}, order);
		EXPECT_EQ(recordio::decode(b.data(), order).time,
		    -0x0102030405060708);
	}
	recordio::Bytes big =
	    recordio::encode(recordio::Record{"", "", "", 0x0102030405060708},
	        recordio::ByteOrder::big);
	EXPECT_EQ(big[layout::time_offset], 0x01);
	EXPECT_EQ(big[layout::time_offset + layout::time_width - 1], 0x08);
}

} // namespace
} // namespace test

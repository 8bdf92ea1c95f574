// The encoding of a fuzz input: the starting content of two record files
// and a sequence of operations on the reader and on the files.
//
//   input  := len(a) bytes(a) len(b) bytes(b) op*
//   op     := opcode [argument bytes, as each opcode says]
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cursor_input {

enum Op : std::uint8_t {
	op_get,          // getutent
	op_rewind,       // setutent
	op_end,          // endutent
	op_choose,       // utmpname of model::Name(arg % its count)
	op_append_whole, // arg: file; count byte; count * 40 bytes
	op_append_part,  // arg: file; count byte (taken % 39 + 1); bytes
	op_truncate,     // arg: file; to zero
	op_replace,      // arg: file; len byte; bytes: new file renamed over it
	op_remove,       // arg: file; unlinked
	op_count
};

// Reads bytes from the front, giving zeros once the input runs out.
class Reader {
public:
	Reader(const std::uint8_t *data, std::size_t size)
	    : data_(data), size_(size)
	{}
	bool done() const { return pos_ >= size_; }
	std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
	std::string bytes(std::size_t n)
	{
		std::string out;
		while (n-- > 0 && !done())
			out += static_cast<char>(byte());
		return out;
	}

private:
	const std::uint8_t *data_;
	std::size_t size_;
	std::size_t pos_ = 0;
};

} // namespace cursor_input

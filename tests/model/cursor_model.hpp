// A reference model of the reader's cursor, and a harness that applies
// each operation both to the real reader (over real files) and to the
// model, and reports the first difference.
//
// The model follows the cursor's state table: Closed, or Open at a byte
// position in the file it opened.  Files are modelled as inodes so that
// an open stream keeps reading a file that was renamed over or removed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fault_point.hpp"

namespace model {

// The names handed to utmpname.
enum class Name : std::uint8_t {
	a,        // file a, where every history starts
	b,        // file b
	missing,  // names no file
	longest,  // 1023 characters, naming file a
	too_long, // 1024 characters
	ends_in_x,
	empty,
	count
};

struct Inode {
	std::string bytes;
};

class Harness {
public:
	// Files live in dir, an absolute path to an empty directory.
	explicit Harness(std::string dir);

	// Closes the reader, writes files a and b afresh (a missing one is
	// not written) and points the reader at a.
	void reset(const std::optional<std::string> &a,
	    const std::optional<std::string> &b);

	// Each operation returns the first difference between the reader and
	// the model, or an empty string.  A planned fault is the next call of
	// that routine, which the caller arranges; fault_expected tells
	// whether the model thinks the operation made that call.
	std::string get(fault::Routine fault = fault::Routine::none);
	std::string rewind(fault::Routine fault = fault::Routine::none);
	std::string end(fault::Routine fault = fault::Routine::none);
	std::string choose(
	    Name name, fault::Routine fault = fault::Routine::none);

	std::string append(char file, const std::string &bytes);
	std::string truncate(char file);
	std::string replace(char file, const std::string &bytes);
	std::string remove(char file);

	bool fault_expected() const { return fault_expected_; }
	bool stream_open() const { return stream_ != nullptr; }
	const std::string &name_text(Name name) const;

private:
	std::string path_of(char file) const;
	std::string check_descriptors() const;
	std::string check_buffer() const;
	// The checks made after every operation.
	std::string after() const;
	void close_stream(fault::Routine fault);

	std::string dir_;
	std::map<Name, std::pair<std::string, std::string>>
	    names_; // text, file
	std::map<std::string, std::shared_ptr<Inode>> files_;
	std::string current_ = "a";
	std::shared_ptr<Inode> stream_;
	std::size_t pos_ = 0;
	std::optional<std::string> buffer_; // empty when undefined
	const void *buffer_address_ = nullptr;
	bool fault_expected_ = false;
};

} // namespace model

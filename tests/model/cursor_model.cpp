/*
 * Runs each operation on the real reader and on a small model of it, and returns the first
 * difference as text, or "" when they agree. The model maps file names to shared contents, and its
 * open stream holds one of those contents and a position. Each operation also sets whether the
 * fault passed in should strike, which the caller compares with the seam afterwards. The
 * operations end by checking the open descriptors and the record buffer, and reset must come
 * before the first of them.
 */
#include "cursor_model.hpp"

#include <cstring>
#include <filesystem>
#include <utility>
#include <utmp.h>

#include "descriptors.hpp"
#include "recordio/record_files.hpp"

namespace fs = std::filesystem;

namespace model {

using fault::Routine;

namespace {

constexpr std::size_t record_size = 40;

// dir/./././.../file, exactly len characters long.
std::string padded(
    const std::string &dir, const std::string &file, std::size_t len)
{
	// Needs len to be at least the plain path's length. With dir "/d", file "a" and len 8, two
	// rounds give "/d/././" and the file makes 8; for len 9 a doubled slash supplies the odd
	// character.
	std::string path = dir + "/";
	while (path.size() + 2 + file.size() <= len)
		path += "./";
	if (path.size() + file.size() < len)
		path += "/";
	return path + file;
}

} // namespace

Harness::Harness(std::string dir) : dir_(std::move(dir))
{
	// Each name pairs the text given to utmpname with the key looked up in files_. The padded
	// paths lead to the real file a, so only their length can decide whether they are accepted.
	names_ = {
	    {Name::a, {path_of('a'), "a"}},
	    {Name::b, {path_of('b'), "b"}},
	    {Name::missing, {dir_ + "/missing", "missing"}},
	    {Name::longest, {padded(dir_, "a", 1023), "a"}},
	    {Name::too_long, {padded(dir_, "a", 1024), "a"}},
	    {Name::ends_in_x, {dir_ + "/ax", "ax"}},
	    {Name::empty, {"", ""}},
	};
}

const std::string &Harness::name_text(Name name) const
{
	return names_.at(name).first;
}

std::string Harness::path_of(char file) const
{
	return dir_ + "/" + file;
}

void Harness::reset(
    const std::optional<std::string> &a, const std::optional<std::string> &b)
{
	// Closes the reader's stream before the files go, to match the model's null stream_. What is
	// known of the buffer is kept, as the reader's buffer outlives a reset.
	endutent();
	files_.clear();
	stream_ = nullptr;
	std::error_code ec;
	for (char f : {'a', 'b'}) {
		fs::remove(path_of(f), ec);
		const auto &bytes = f == 'a' ? a : b;
		if (bytes) {
			recordio::write_file(path_of(f), *bytes);
			files_[std::string(1, f)] =
			    std::make_shared<Inode>(Inode{*bytes});
		}
	}
	// Assigned from the names table: a string literal here draws a false
	// -Wrestrict from GCC 12 at -O3.
	const auto &[text, file] = names_.at(Name::a);
	utmpname(text.c_str());
	current_ = file;
}

void Harness::close_stream(Routine fault)
{
	if (stream_ != nullptr && fault == Routine::close)
		fault_expected_ = true;
	stream_ = nullptr;
}

std::string Harness::get(Routine fault)
{
	fault_expected_ = false;
	struct utmp *u = getutent();
	std::optional<std::string> expected;

	bool failed = false;
	if (stream_ == nullptr) {
		// The open is attempted whether or not the file exists, so its fault is expected either
		// way.
		fault_expected_ = fault == Routine::open;
		auto it = files_.find(current_);
		if (it != files_.end() && fault != Routine::open) {
			fault_expected_ = fault == Routine::fileno ||
			    fault == Routine::status;
			stream_ = it->second;
			pos_ = 0;
			// The size is checked only here, at opening. Bytes appended later are judged by the
			// read alone.
			failed = fault_expected_ ||
			    stream_->bytes.size() % record_size != 0;
			if (failed)
				close_stream(fault);
		} else {
			failed = true;
		}
	}
	if (!failed) {
		// With 120 bytes, position 80 gives the last record; at 120, or with a partial record
		// left, the walk ends.
		bool whole = pos_ + record_size <= stream_->bytes.size();
		if (fault == Routine::read || !whole) {
			fault_expected_ = fault == Routine::read;
			// A read that failed or fell short may have overwritten the buffer, so its contents go
			// unchecked until the next good read. Failures before the read leave buffer_ set, and
			// the check stays on.
			buffer_.reset();
			close_stream(fault);
		} else {
			expected = stream_->bytes.substr(pos_, record_size);
			pos_ += record_size;
			buffer_ = expected;
		}
	}

	if ((u == nullptr) != !expected)
		return u == nullptr ? "getutent gave null, the model a record"
		                    : "getutent gave a record, the model null";
	if (u != nullptr) {
		if (buffer_address_ != nullptr && u != buffer_address_)
			return "the record buffer moved";
		buffer_address_ = u;
		if (std::memcmp(u, expected->data(), record_size) != 0)
			return "getutent's record differs from the model's";
	}
	return after();
}

std::string Harness::rewind(Routine fault)
{
	fault_expected_ = stream_ != nullptr && fault == Routine::seek;
	setutent();
	// A failed seek leaves the position alone, so the next get continues the walk where it was.
	if (stream_ != nullptr && fault != Routine::seek)
		pos_ = 0;
	return after();
}

std::string Harness::end(Routine fault)
{
	fault_expected_ = false;
	endutent();
	close_stream(fault);
	return after();
}

std::string Harness::choose(Name name, Routine fault)
{
	fault_expected_ = false;
	const auto &[text, file] = names_.at(name);
	int accepted = utmpname(text.c_str());
	bool ok = !text.empty() && text.size() <= 1023 && text.back() != 'x';
	// A refused name changes nothing: the old file stays chosen and its stream open. An accepted
	// one closes the stream, even if it names the same file.
	if (ok) {
		current_ = file;
		close_stream(fault);
	}
	if (accepted != (ok ? 1 : 0))
		return "utmpname's answer differs from the model's";
	return after();
}

std::string Harness::append(char file, const std::string &bytes)
{
	auto it = files_.find(std::string(1, file));
	if (it != files_.end()) {
		recordio::append_file(path_of(file), bytes);
		// Changes the contents in place, so a stream open on this same file sees the new bytes
		// too.
		it->second->bytes += bytes;
	}
	return after();
}

// A file truncated under an open stream leaves stale bytes in the
// stream's buffer, which no model can follow: only closed files shrink.
std::string Harness::truncate(char file)
{
	auto it = files_.find(std::string(1, file));
	if (it != files_.end() && it->second != stream_) {
		fs::resize_file(path_of(file), 0);
		it->second->bytes.clear();
	}
	return after();
}

std::string Harness::replace(char file, const std::string &bytes)
{
	std::string temp = path_of(file) + ".new";
	recordio::write_file(temp, bytes);
	fs::rename(temp, path_of(file));
	// A new Inode, not a change to the old one: stream_ may still share the old contents and must
	// go on reading them. Removal likewise drops only the name.
	files_[std::string(1, file)] = std::make_shared<Inode>(Inode{bytes});
	return after();
}

std::string Harness::remove(char file)
{
	std::error_code ec;
	fs::remove(path_of(file), ec);
	files_.erase(std::string(1, file));
	return after();
}

std::string Harness::check_descriptors() const
{
	int open = test::descriptors_below(dir_);
	if (open != (stream_ != nullptr ? 1 : 0))
		return "open descriptors: " + std::to_string(open) +
		    ", the model " + (stream_ != nullptr ? "1" : "0");
	return "";
}

std::string Harness::check_buffer() const
{
	// Skipped until a record has been returned, and after a failed read.
	if (buffer_ && buffer_address_ != nullptr &&
	    std::memcmp(buffer_address_, buffer_->data(), record_size) != 0)
		return "the record buffer changed where it must not";
	return "";
}

std::string Harness::after() const
{
	std::string difference = check_descriptors();
	if (difference.empty())
		difference = check_buffer();
	return difference;
}

} // namespace model

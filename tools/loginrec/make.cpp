#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <optional>
#include <span>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "commands.hpp"
#include "diagnose.hpp"
#include "fields.hpp"
#include "output.hpp"

namespace loginrec {
namespace {

// No valid record line comes near this; a longer one is refused before
// it is held whole.
constexpr std::size_t longest_line = std::size_t{64} * 1024;

// An error in the input, reported with the line it is on.
struct InputError : std::runtime_error {
	using std::runtime_error::runtime_error;
};

// A failure to read the input or write the output.
struct SystemError : std::runtime_error {
	using std::runtime_error::runtime_error;
};

[[noreturn]] void fail_system(const std::string &what, int error)
{
	throw SystemError(what + ": " + std::strerror(error));
}

// The input's lines, read in large blocks, each at most longest_line
// bytes long.
class LineReader {
public:
	explicit LineReader(int fd) : fd_(fd), buffer_(2 * longest_line + 1) {}

	// The next line, its newline replaced by a zero byte so that it can
	// be parsed in place; empty at the end of the input.
	std::optional<std::span<char>> next()
	{
		for (;;) {
			char *first = buffer_.data() + begin_;
			auto *newline = static_cast<char *>(
			    std::memchr(first, '\n', end_ - begin_));
			if (newline != nullptr) {
				*newline = '\0';
				auto len =
				    static_cast<std::size_t>(newline - first);
				begin_ += len + 1;
				return checked({first, len});
			}
			if (end_ - begin_ > longest_line) {
				number_++;
				too_long();
			}
			if (at_end_) {
				if (begin_ == end_)
					return std::nullopt;
				std::span<char> last(first, end_ - begin_);
				first[last.size()] = '\0';
				begin_ = end_;
				return checked(last);
			}
			fill();
		}
	}

	std::size_t number() const { return number_; }

private:
	std::span<char> checked(std::span<char> line)
	{
		number_++;
		if (line.size() > longest_line)
			too_long();
		return line;
	}

	[[noreturn]] static void too_long()
	{
		throw InputError(
		    "longer than " + std::to_string(longest_line) + " bytes");
	}

	void fill()
	{
		std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
		    buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
		    buffer_.begin());
		end_ -= begin_;
		begin_ = 0;
		for (;;) {
			// The last byte stays free for the last line's zero.
			ssize_t got = ::read(fd_, buffer_.data() + end_,
			    buffer_.size() - 1 - end_);
			if (got < 0 && errno == EINTR)
				continue;
			if (got < 0)
				fail_system("read error", errno);
			at_end_ = got == 0;
			end_ += static_cast<std::size_t>(got);
			return;
		}
	}

	int fd_;
	std::vector<char> buffer_;
	std::size_t begin_ = 0, end_ = 0, number_ = 0;
	bool at_end_ = false;
};

// One JSON object per line, taken apart by rapidjson's event parser so
// that nothing is built per line: the fields land in reused buffers.
class RecordParser
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordParser> {
public:
	// The record's 40 bytes; throws InputError.
	const recordio::Bytes &parse(
	    std::span<char> line, recordio::ByteOrder order)
	{
		start();
		if (std::memchr(line.data(), '\0', line.size()) != nullptr)
			throw InputError("bad JSON: a zero byte");
		if (!read_json(line))
			throw InputError(std::string("bad JSON at column ") +
			    std::to_string(reader_.GetErrorOffset() + 1) +
			    ": " +
			    rapidjson::GetParseError_En(
			        reader_.GetParseErrorCode()));
		if (!object_)
			throw InputError("not a JSON object");
		if (!key_problem_.empty())
			throw InputError(key_problem_);
		for (const Text &t : texts_)
			check_text(t);
		check_time();
		try {
			record_ = recordio::encode(
			    recordio::RecordView{texts_[0].bytes,
			        texts_[1].bytes, texts_[2].bytes, time_},
			    order);
		} catch (const std::length_error &e) {
			throw InputError(e.what());
		}
		return record_;
	}

	// Checking that strings are UTF-8 costs more than the rest of the
	// parse; ASCII, what list --json writes, is always UTF-8.
	bool read_json(std::span<char> line)
	{
		rapidjson::InsituStringStream stream(line.data());
		constexpr unsigned flags = rapidjson::kParseInsituFlag;
		if (ascii({line.data(), line.size()}))
			return !reader_.Parse<flags>(stream, *this).IsError();
		return !reader_
		            .Parse<flags |
		                rapidjson::kParseValidateEncodingFlag>(
		                stream, *this)
		            .IsError();
	}

	static bool ascii(std::string_view line)
	{
		return std::accumulate(line.begin(), line.end(), 0u,
		           [](unsigned any, char c) {
			           return any | static_cast<unsigned char>(c);
		           }) < 0x80;
	}

	// The parser's events.
	bool StartObject() { return open(true); }
	bool StartArray() { return open(false); }
	bool EndObject(rapidjson::SizeType) { return close(); }
	bool EndArray(rapidjson::SizeType) { return close(); }
	bool Key(const char *text, rapidjson::SizeType len, bool)
	{
		if (depth_ == 1)
			key({text, len});
		return true;
	}
	bool String(const char *text, rapidjson::SizeType len, bool)
	{
		if (Text *t = text_value())
			t->state = t->take({text, len}) ? State::given
			                                : State::malformed;
		else if (time_value())
			time_state_ = TimeState::not_integer;
		return true;
	}
	bool Int(int i) { return Int64(i); }
	bool Uint(unsigned u) { return Int64(u); }
	bool Int64(std::int64_t i)
	{
		if (time_value()) {
			time_ = i;
			time_state_ = TimeState::given;
		} else {
			other_value();
		}
		return true;
	}
	bool Uint64(std::uint64_t u)
	{
		if (u <= static_cast<std::uint64_t>(INT64_MAX))
			return Int64(static_cast<std::int64_t>(u));
		return number_out_of_range();
	}
	bool Double(double d)
	{
		if (std::trunc(d) == d)
			return number_out_of_range();
		if (time_value())
			time_state_ = TimeState::not_integer;
		else
			other_value();
		return true;
	}
	bool Default()
	{
		other_value();
		return true;
	}

private:
	enum class State { absent, given, malformed, not_string };
	enum class TimeState { absent, given, out_of_range, not_integer };
	struct Text {
		const char *key;
		std::size_t width;
		State state = State::absent;
		// The field's bytes: the parsed string itself, which lives in
		// the line being parsed, or its unescaping.
		std::string_view bytes;
		std::string unescaped;

		bool take(std::string_view text)
		{
			if (std::find(text.begin(), text.end(), '\\') ==
			    text.end()) {
				bytes = text;
				return true;
			}
			if (!unescape_into(unescaped, text))
				return false;
			bytes = unescaped;
			return true;
		}
	};
	static constexpr int time_key = 3, unknown_key = -1;

	void start()
	{
		depth_ = 0;
		object_ = false;
		current_ = unknown_key;
		key_problem_.clear();
		for (Text &t : texts_) {
			t.state = State::absent;
			t.bytes = {};
		}
		time_state_ = TimeState::absent;
		time_ = 0;
	}

	void key(std::string_view name)
	{
		current_ = key_index(name);
		if (!key_problem_.empty())
			return;
		if (current_ == unknown_key)
			key_problem_ =
			    "unknown key \"" + std::string(name) + "\"";
		else if (seen(current_))
			key_problem_ =
			    "duplicate key \"" + std::string(name) + "\"";
	}

	static int key_index(std::string_view name)
	{
		if (name.size() != 4)
			return unknown_key;
		for (int i = 0; i <= time_key; i++)
			if (std::memcmp(name.data(), key_name(i), 4) == 0)
				return i;
		return unknown_key;
	}

	static const char *key_name(int i)
	{
		static const char *const names[] = {
		    "line", "name", "host", "time"};
		return names[i];
	}

	bool seen(int i) const
	{
		return i == time_key
		    ? time_state_ != TimeState::absent
		    : texts_[static_cast<std::size_t>(i)].state !=
		        State::absent;
	}

	// The value being read belongs to the top object's key current_.
	bool member_value() const
	{
		return depth_ == 1 && current_ != unknown_key;
	}
	Text *text_value()
	{
		return member_value() && current_ != time_key
		    ? &texts_[static_cast<std::size_t>(current_)]
		    : nullptr;
	}
	bool time_value() const
	{
		return member_value() && current_ == time_key;
	}

	void other_value()
	{
		if (depth_ == 0)
			object_ = false;
		if (Text *t = text_value())
			t->state = State::not_string;
		else if (time_value())
			time_state_ = TimeState::not_integer;
	}

	bool number_out_of_range()
	{
		if (time_value())
			time_state_ = TimeState::out_of_range;
		else
			other_value();
		return true;
	}

	bool open(bool object)
	{
		if (depth_ == 0)
			object_ = object;
		else
			other_value();
		depth_++;
		return true;
	}

	bool close()
	{
		depth_--;
		return true;
	}

	static void check_text(const Text &t)
	{
		if (t.state == State::not_string)
			throw InputError(
			    std::string(t.key) + " is not a string");
		if (t.state == State::malformed)
			throw InputError(
			    std::string(t.key) + " has a malformed hex escape");
		if (t.bytes.size() > t.width)
			throw InputError(std::string(t.key) +
			    " is longer than " + std::to_string(t.width) +
			    " bytes");
	}

	void check_time() const
	{
		if (time_state_ == TimeState::out_of_range)
			throw InputError(
			    "time is out of range for a signed 64-bit integer");
		if (time_state_ == TimeState::not_integer)
			throw InputError("time is not an integer");
	}

	rapidjson::Reader reader_;
	int depth_ = 0;
	bool object_ = false;
	int current_ = unknown_key;
	std::string key_problem_;
	Text texts_[3] = {{"line", recordio::line_width, State::absent, {}, {}},
	    {"name", recordio::name_width, State::absent, {}, {}},
	    {"host", recordio::host_width, State::absent, {}, {}}};
	TimeState time_state_ = TimeState::absent;
	std::int64_t time_ = 0;
	recordio::Bytes record_{};
};

bool blank(std::string_view line)
{
	return std::all_of(line.begin(), line.end(),
	    [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Encodes every line of the input into out.
void encode_input(int fd, const std::string &input_name,
    recordio::ByteOrder order, Output &out)
{
	LineReader lines(fd);
	RecordParser parser;
	try {
		while (auto line = lines.next()) {
			if (blank({line->data(), line->size()}))
				continue;
			const recordio::Bytes &bytes =
			    parser.parse(*line, order);
			out.append(
			    {reinterpret_cast<const char *>(bytes.data()),
			        bytes.size()});
			if (out.failed())
				return;
		}
	} catch (const InputError &e) {
		throw InputError(input_name + ":" +
		    std::to_string(lines.number()) + ": " + e.what());
	} catch (const SystemError &e) {
		throw SystemError(input_name + ": " + e.what());
	}
}

mode_t default_file_mode()
{
	mode_t mask = ::umask(0);
	::umask(mask);
	return 0666 & ~mask;
}

std::string directory_of(const std::string &path)
{
	auto slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside the target, renamed over it once complete, so that
// a failure never leaves a partial file under the target's name.  It
// takes the permission bits of the file it replaces.
class Replacement {
public:
	explicit Replacement(std::string target)
	    : target_(std::move(target)), temp_(target_ + ".XXXXXX")
	{
		struct stat st {};
		mode_t mode = ::stat(target_.c_str(), &st) == 0
		    ? st.st_mode & 07777
		    : default_file_mode();
		int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
		if (fd < 0 || ::fchmod(fd, mode) != 0) {
			int err = errno;
			if (fd >= 0) {
				::close(fd);
				::unlink(temp_.c_str());
			}
			fail_system(target_, err);
		}
		fd_ = fd;
	}
	Replacement(const Replacement &) = delete;
	Replacement &operator=(const Replacement &) = delete;
	~Replacement()
	{
		if (fd_ >= 0) {
			::close(fd_);
			::unlink(temp_.c_str());
		}
	}

	int descriptor() const { return fd_; }

	void commit()
	{
		if (::fsync(fd_) != 0)
			fail(errno);
		int fd = fd_;
		fd_ = -1;
		if (::close(fd) != 0 ||
		    ::rename(temp_.c_str(), target_.c_str()) != 0) {
			int err = errno;
			::unlink(temp_.c_str());
			fail_system(target_, err);
		}
		sync_directory();
	}

	[[noreturn]] void fail(int error) const { fail_system(target_, error); }

private:
	// Makes the rename itself survive a crash.
	void sync_directory() const
	{
		std::string dir = directory_of(target_);
		int fd =
		    ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		bool synced = fd >= 0 && ::fsync(fd) == 0;
		int err = errno;
		if (fd >= 0)
			::close(fd);
		if (!synced)
			fail_system(target_ + ": syncing its directory", err);
	}

	std::string target_;
	std::string temp_;
	int fd_ = -1;
};

int open_input(const std::string &input)
{
	if (input.empty())
		return STDIN_FILENO;
	int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		throw InputError(input + ": " + std::strerror(errno));
	return fd;
}

void write_records(const MakeOptions &options, int in)
{
	std::string input_name =
	    options.input.empty() ? "<stdin>" : options.input;
	if (options.output.empty()) {
		Output out(STDOUT_FILENO);
		encode_input(in, input_name, options.order, out);
		if (!out.finish())
			fail_system("standard output", out.error());
		return;
	}
	Replacement file(options.output);
	Output out(file.descriptor());
	encode_input(in, input_name, options.order, out);
	if (!out.finish())
		file.fail(out.error());
	file.commit();
}

} // namespace

int make(const MakeOptions &options)
{
	int in = -1;
	int status = 0;
	try {
		in = open_input(options.input);
		write_records(options, in);
	} catch (const InputError &e) {
		complain(e.what());
		status = 2;
	} catch (const SystemError &e) {
		complain(e.what());
		status = 1;
	}
	if (in > STDIN_FILENO)
		::close(in);
	return status;
}

} // namespace loginrec

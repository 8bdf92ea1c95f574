// Drives the reader with operations decoded from the input and compares
// every result with a small model of the cursor; aborts on a difference.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <utmp.h>

#include "cursor_input.hpp"
#include "recordio.hpp"

namespace
{

using namespace cursor_input;
namespace fs = std::filesystem;

constexpr std::size_t record_size = 40;

// The files as the model sees them: a name refers to an inode, which an
// open stream keeps even after the name is removed or replaced.
struct Inode {
	std::string bytes;
};

struct Model {
	std::map<std::string, std::shared_ptr<Inode>> names;
	std::string path = "a";
	std::shared_ptr<Inode> stream;
	std::size_t pos = 0;
	std::optional<std::string> buffer; // empty when not defined
};

struct NameCase {
	std::string text;
	std::string file; // what it names in the model
};

std::string dir;
std::array<NameCase, name_count> names;
struct utmp *buffer_address = nullptr;

void fail(const char *what, int step)
{
	std::fprintf(
	    stderr, "cursor model mismatch at step %d: %s\n", step, what);
	std::abort();
}

int open_descriptors()
{
	int n = 0;
	std::error_code ec;
	for (const auto &e : fs::directory_iterator("/proc/self/fd", ec)) {
		std::string target = fs::read_symlink(e.path(), ec).string();
		if (!ec && target.compare(0, dir.size() + 1, dir + "/") == 0)
			n++;
	}
	return n;
}

std::string at(const std::string &name)
{
	return dir + "/" + name;
}

void set_up_once()
{
	std::string templ =
	    (fs::temp_directory_path() / "cursor-fuzz-XXXXXX").string();
	if (mkdtemp(templ.data()) == nullptr)
		std::abort();
	dir = fs::canonical(templ).string();
	// dir/././.../a, 1023 characters in all, and one longer.
	std::string longest = dir + "/";
	while (longest.size() < 1021)
		longest += "./";
	if (longest.size() == 1021)
		longest += "/";
	names = {{{at("a"), "a"}, {at("b"), "b"}, {at("missing"), "missing"},
	    {longest + "a", "a"}, {longest + "ab", "ab"}, {at("recx"), "recx"},
	    {"", ""}}};
	if (names[name_longest].text.size() != 1023 ||
	    names[name_too_long].text.size() != 1024)
		std::abort();
}

std::string file_name(Reader &in)
{
	return in.byte() % 2 == 0 ? "a" : "b";
}

void write_file(Model &m, const std::string &name, const std::string &bytes)
{
	std::string temp = at(name + ".new");
	recordio::write_file(temp, bytes);
	fs::rename(temp, at(name));
	m.names[name] = std::make_shared<Inode>(Inode{bytes});
}

std::optional<std::string> model_get(Model &m)
{
	if (m.stream == nullptr) {
		auto it = m.names.find(m.path);
		if (it == m.names.end() ||
		    it->second->bytes.size() % record_size != 0)
			return std::nullopt;
		m.stream = it->second;
		m.pos = 0;
	}
	if (m.pos + record_size <= m.stream->bytes.size()) {
		std::string record = m.stream->bytes.substr(m.pos, record_size);
		m.pos += record_size;
		m.buffer = record;
		return record;
	}
	m.stream = nullptr;
	m.buffer.reset();
	return std::nullopt;
}

void check_get(Model &m, int step)
{
	struct utmp *u = getutent();
	std::optional<std::string> expected = model_get(m);
	if ((u == nullptr) != !expected)
		fail(u == nullptr ? "null where the model has a record"
		                  : "a record where the model has null",
		    step);
	if (u == nullptr)
		return;
	if (buffer_address != nullptr && u != buffer_address)
		fail("the record buffer moved", step);
	buffer_address = u;
	if (std::memcmp(u, expected->data(), record_size) != 0)
		fail("the record differs from the model's", step);
}

void choose_name(Model &m, const NameCase &name, int step)
{
	int accepted = utmpname(name.text.c_str());
	bool ok = !name.text.empty() && name.text.size() <= 1023 &&
	    name.text.back() != 'x';
	if (accepted != (ok ? 1 : 0))
		fail("utmpname's answer differs from the model's", step);
	if (ok) {
		m.path = name.file;
		m.stream = nullptr;
	}
}

void apply_file_op(Model &m, Op op, Reader &in)
{
	std::string name = file_name(in);
	auto it = m.names.find(name);
	switch (op) {
	case op_append_whole:
	case op_append_part: {
		std::size_t n = in.byte();
		n = op == op_append_whole ? n % 4 * record_size : n % 39 + 1;
		std::string bytes = in.bytes(n);
		if (it == m.names.end())
			return;
		recordio::append_file(at(name), bytes);
		it->second->bytes += bytes;
		return;
	}
	case op_truncate:
		// Truncating a file under an open stream leaves the stream's
		// buffer stale in ways no model can follow; only closed files.
		if (it == m.names.end() || it->second == m.stream)
			return;
		fs::resize_file(at(name), 0);
		it->second->bytes.clear();
		return;
	case op_replace:
		write_file(m, name, in.bytes(in.byte()));
		return;
	case op_remove:
		if (it == m.names.end())
			return;
		fs::remove(at(name));
		m.names.erase(it);
		return;
	default:
		std::abort();
	}
}

void step(Model &m, Reader &in, int n)
{
	auto op = static_cast<Op>(in.byte() % op_count);
	switch (op) {
	case op_get:
		check_get(m, n);
		break;
	case op_rewind:
		setutent();
		m.pos = 0;
		break;
	case op_end:
		endutent();
		m.stream = nullptr;
		break;
	case op_choose:
		choose_name(m, names.at(in.byte() % name_count), n);
		break;
	default:
		apply_file_op(m, op, in);
	}
	if (open_descriptors() != (m.stream != nullptr ? 1 : 0))
		fail("open descriptors differ from the model's", n);
	if (m.buffer && buffer_address != nullptr &&
	    std::memcmp(buffer_address, m.buffer->data(), record_size) != 0)
		fail("the record buffer changed outside a read", n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size)
{
	static bool ready = false;
	if (!ready) {
		set_up_once();
		ready = true;
	}
	endutent();
	std::error_code ec;
	for (const char *f : {"a", "b"})
		fs::remove(at(f), ec);

	Model m;
	Reader in(data, size);
	write_file(m, "a", in.bytes(in.byte()));
	write_file(m, "b", in.bytes(in.byte()));
	if (utmpname(at("a").c_str()) != 1)
		std::abort();
	for (int n = 1; n <= 64 && !in.done(); n++)
		step(m, in, n);
	return 0;
}

// Drives the reader with operations decoded from the input and compares
// every result with a small model of the cursor; aborts on a difference.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cursor_input.hpp"
#include "cursor_model.hpp"
#include "recordio/layout.hpp"

namespace {

using namespace cursor_input;
namespace fs = std::filesystem;

// The harness's files lie in a directory of their own, removed when the
// process exits.
std::string harness_directory;

// Runs through atexit, so errors go into a discarded error_code: an exception leaving an exit
// handler would end the process through std::terminate.
void remove_harness_directory()
{
	std::error_code ignored;
	fs::remove_all(harness_directory, ignored);
}

model::Harness &harness()
{
	// One harness serves every input of the process and is never deleted; LLVMFuzzerTestOneInput
	// calls reset on it before each run.
	static model::Harness *h = [] {
		std::string templ =
		    (fs::temp_directory_path() / "cursor-fuzz-XXXXXX").string();
		if (mkdtemp(templ.data()) == nullptr)
			std::abort();
		harness_directory = fs::canonical(templ).string();
		std::atexit(remove_harness_directory);
		return new model::Harness(harness_directory);
	}();
	return *h;
}

char file_of(Reader &in)
{
	return in.byte() % 2 == 0 ? 'a' : 'b';
}

std::string step(model::Harness &h, Reader &in)
{
	// The remainder makes any byte a valid opcode: 13 % 9 is 4, op_append_whole.
	switch (static_cast<Op>(in.byte() % op_count)) {
	case op_get:
		return h.get();
	case op_rewind:
		return h.rewind();
	case op_end:
		return h.end();
	case op_choose:
		return h.choose(static_cast<model::Name>(
		    in.byte() % static_cast<std::uint8_t>(model::Name::count)));
	case op_append_whole: {
		char f = file_of(in);
		// Adds up to three records' worth: a count byte of 6 gives 6 % 4 = 2, so 80 bytes.
		// Reader::bytes stops where the input ends, so the piece can be shorter.
		return h.append(
		    f, in.bytes(in.byte() % 4 * recordio::layout::record_size));
	}
	case op_append_part: {
		char f = file_of(in);
		return h.append(f, in.bytes(in.byte() % 39 + 1));
	}
	case op_truncate:
		return h.truncate(file_of(in));
	case op_replace: {
		char f = file_of(in);
		return h.replace(f, in.bytes(in.byte()));
	}
	case op_remove:
		return h.remove(file_of(in));
	default:
		std::abort();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size)
{
	model::Harness &h = harness();
	Reader in(data, size);
	// Taken in a statement of its own because the evaluation order of function arguments is
	// unspecified, and a's bytes must be consumed before b's.
	std::string a = in.bytes(in.byte());
	h.reset(a, in.bytes(in.byte()));
	for (int n = 1; n <= 64 && !in.done(); n++) {
		std::string difference = step(h, in);
		if (!difference.empty()) {
			std::fprintf(stderr,
			    "cursor model mismatch at step %d: %s\n", n,
			    difference.c_str());
			std::abort();
		}
	}
	return 0;
}

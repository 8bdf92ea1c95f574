// A fuzz target's driver where libFuzzer is not at hand: runs the
// target's property over each input named, a file or a directory of
// them, once.  The builds without the fuzz preset, the PowerPC target's
// among them, replay the seed corpora with it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size);
// Defined by the targets that set something up once.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(
    int *argc, char ***argv);

namespace {

std::vector<std::filesystem::path> inputs_named(const char *name)
{
	std::filesystem::path path(name);
	if (!std::filesystem::is_directory(path))
		return {path};
	std::vector<std::filesystem::path> files{
	    std::filesystem::directory_iterator(path),
	    std::filesystem::directory_iterator()};
	std::sort(files.begin(), files.end());
	return files;
}

bool replay(const std::filesystem::path &file)
{
	std::ifstream in(file, std::ios::binary);
	if (!in)
		return false;
	std::string bytes(std::istreambuf_iterator<char>(in), {});
	LLVMFuzzerTestOneInput(
	    reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
	return true;
}

} // namespace

int main(int argc, char **argv)
{
	if (LLVMFuzzerInitialize != nullptr)
		LLVMFuzzerInitialize(&argc, &argv);
	std::size_t replayed = 0;
	for (int i = 1; i < argc; i++)
		for (const std::filesystem::path &file :
		    inputs_named(argv[i])) {
			if (!replay(file)) {
				std::fprintf(stderr, "%s: cannot read %s\n",
				    argv[0], file.c_str());
				return 1;
			}
			replayed++;
		}
	if (replayed == 0) {
		std::fprintf(
		    stderr, "usage: %s FILE|DIR...: no inputs\n", argv[0]);
		return 2;
	}
	// On the standard error: a target may have taken the output.
	std::fprintf(stderr, "%zu inputs, every property held\n", replayed);
	return 0;
}

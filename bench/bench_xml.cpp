// Reading a 5 MB XML data file through the archive and the XML reader.
#include "framework/core/PakInterface.h"
#include "framework/core/XMLParser.h"
#include "tools/pakwriter/PakWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// A data file shaped like the game's: nested elements with attributes, text and comments.
std::string MakeDataFile(std::size_t targetSize)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<game>\n";
    char block[640];
    // Whole blocks are appended until the target is reached, so the file ends up to one block plus
    // the closing tag longer than requested.
    for (int i = 0; xml.size() < targetSize; ++i)
    {
        const int n = std::snprintf(block, sizeof block,
                                    "  <!-- station %d -->\n"
                                    "  <station name=\"stand_%d\" x=\"120\" y=\"340\" cost=\"0x1F\" "
                                    "image=\"images\\stations\\stand.png\" "
                                    "enabled=\"true\">\n"
                                    "    <spot id=\"%d\" offset-x=\"-12.5\" offset-y=\"4\"/>\n"
                                    "    <upgrade level=\"2\" price=\"1500\" speed=\"1.25\"/>\n"
                                    "    <text>Fresh lemonade &amp; cool drinks for tired guests</text>\n"
                                    "  </station>\n",
                                    i, i, i % 7);
        // snprintf returns the formatted length, so exactly that many characters are appended.
        xml.append(block, static_cast<std::size_t>(n));
    }
    xml.append("</game>\n");
    return xml;
}

struct Archive
{
    std::filesystem::path folder;
    std::size_t size = 0;
    PakInterface pak;

    Archive()
    {
        // The process id in the folder name keeps runs that happen at the same time from sharing a
        // folder.
        folder = std::filesystem::temp_directory_path() / ("sunny-bench-xml-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "src" / "properties");
        const std::string xml = MakeDataFile(5 * 1024 * 1024);
        size = xml.size();
        // Packed from src, this file appears in the archive as properties/game.xml, the name the
        // benchmark opens.
        std::ofstream(folder / "src" / "properties" / "game.xml", std::ios::binary) << xml;
        std::string error;
        // Without a packed and mounted archive there is nothing to measure, so any failure here
        // aborts the process.
        if (!pakwriter::PackFolder(folder / "src", folder / "main.pak", error) ||
            !pak.AddPakFile((folder / "main.pak").string()))
            std::abort();
    }
    // Deletes the temporary folder along with the source file and the packed archive.
    ~Archive() { std::filesystem::remove_all(folder); }
};

void BM_XmlThroughArchive(benchmark::State& state)
{
    // A function-local static, so the 5 MB file is built and packed only once per process, however
    // many times the benchmark runs, and removed at exit.
    static Archive archive;
    std::size_t elements = 0;
    for (auto _ : state)
    {
        XMLParser parser;
        // The file is found through the archive mounted in Archive; nothing is read from the temp
        // folder.
        if (!parser.OpenFile("properties\\game.xml"))
            std::abort();
        XMLElement element;
        // The count keeps growing across all iterations, which is why it is divided by the
        // iteration count at the end.
        while (parser.ReadElement(&element))
            ++elements;
        if (parser.HasFailed())
            std::abort();
        benchmark::DoNotOptimize(elements);
    }
    // One iteration reads the whole XML text once, so the bytes per iteration equal its size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * archive.size));
    // Integer division of the running total gives the number of elements read from one pass over
    // the file.
    state.counters["elements"] = static_cast<double>(elements / state.iterations());
}
BENCHMARK(BM_XmlThroughArchive)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

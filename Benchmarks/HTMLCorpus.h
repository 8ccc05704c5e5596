#pragma once

// The HTML pages of a documentation folder, read once for the benchmarks
// that run on real pages: every .html file below it (Sphinx's _sources
// copies left out), in path order, each with the address it is published
// under.

#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantorel::benchmarks {

struct CorpusPage {
    std::string body;
    URL url;
};

// Appends the pages below `directory`, each at `baseURL` + its relative path;
// returns how many it added.
inline std::size_t loadHTMLCorpus(const std::filesystem::path& directory,
                                  const std::string& baseURL, std::vector<CorpusPage>& pages) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(directory, error), end;
         !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        if (it->is_regular_file() && path.extension() == ".html" &&
            path.string().find("/_sources/") == std::string::npos)
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    std::size_t added = 0;
    for (const auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        std::ostringstream content;
        content << stream.rdbuf();
        const std::string relative = std::filesystem::relative(file, directory).generic_string();
        auto url = URL::parse(baseURL + relative);
        if (!url)
            continue;
        pages.push_back({content.str(), std::move(*url)});
        ++added;
    }
    return added;
}

inline std::int64_t corpusBytes(const std::vector<CorpusPage>& pages) {
    std::int64_t total = 0;
    for (const auto& page : pages)
        total += static_cast<std::int64_t>(page.body.size());
    return total;
}

} // namespace vantorel::benchmarks

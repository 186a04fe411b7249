#pragma once

// Golden recordings of a module's output, kept as text under tests/data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sarvane::testing
{

/** Golden recordings: runs are written with SARVANE_REGENERATE_GOLDEN=1 (on purpose, after a
    deliberate change of sound) and compared with a tolerance otherwise. Every fourth sample is kept. */
class GoldenFile
{
public:
    static constexpr int stride = 4;

    explicit GoldenFile (std::string pathToUse)
        : path (std::move (pathToUse))
    {
    }

    static bool regenerating()
    {
        const char* regenerate = std::getenv ("SARVANE_REGENERATE_GOLDEN");
        return regenerate != nullptr && std::string (regenerate) == "1";
    }

    void write (const std::map<std::string, std::vector<float>>& runs) const
    {
        std::ofstream out (path);
        out.precision (9);
        for (const auto& [key, values] : runs)
        {
            out << "# " << key << "\n";
            for (std::size_t i = 0; i < values.size(); i += stride)
                out << values[i] << "\n";
        }
    }

    std::map<std::string, std::vector<float>> read() const
    {
        std::map<std::string, std::vector<float>> runs;
        std::ifstream in (path);
        std::string line, key;
        while (std::getline (in, line))
        {
            if (line.empty())
                continue;
            if (line[0] == '#')
                key = line.substr (2);
            else
                runs[key].push_back (std::stof (line));
        }
        return runs;
    }

    /** Regenerates on request; otherwise compares every run with its recording. */
    void check (const std::map<std::string, std::vector<float>>& runs) const
    {
        if (regenerating())
        {
            write (runs);
            GTEST_SKIP() << "golden recordings rewritten: " << path;
        }
        const auto golden = read();
        ASSERT_EQ (golden.size(), runs.size()) << "missing or unreadable " << path;
        for (const auto& [key, values] : runs)
        {
            const auto it = golden.find (key);
            ASSERT_NE (it, golden.end()) << key;
            ASSERT_EQ (it->second.size(), (values.size() + stride - 1) / stride) << key;
            float peak = 0.0f;
            for (std::size_t i = 0; i < it->second.size(); ++i)
            {
                const float v = values[i * stride], g = it->second[i];
                EXPECT_NEAR (v, g, 1e-5f + 1e-5f * std::abs (g)) << key << " sample " << i * stride;
                peak = std::max (peak, std::abs (v));
            }
            EXPECT_GT (peak, 0.01f) << key; // the recording is not silence
        }
    }

private:
    std::string path;
};

} // namespace sarvane::testing

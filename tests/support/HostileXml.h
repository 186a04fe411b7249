#pragma once

#include <presets/SafeXml.h>

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace sarvane::testing
{

/** A document shaped to break a reader of outside XML: markup hidden where a scan that does not
    parse loses count (quoted attribute values, comments, CDATA) around nesting far beyond the
    limit, nesting at and one past the limit, and documents too wide or too long. Each is under the
    1 MiB a preset file may have. */
struct HostileXml
{
    const char* what;
    juce::String text;
    bool parses; ///< true for the one shape within every limit (nesting exactly at it)
};

inline std::vector<HostileXml> hostileXmlShapes()
{
    const auto repeated = [] (const char* piece, int times)
    { return juce::String::repeatedString (piece, times); };
    constexpr int deep = 40000;
    const auto nested = [&] (const char* open, const char* close, int depth)
    { return repeated (open, depth) + repeated (close, depth); };

    return {
        // Each opening tag seems to close itself, and each closing tag follows a tag that seems to open.
        { "nesting behind tag ends in double-quoted attributes", nested ("<a x=\"/>\">", "<c x=\">\"/></a>", deep), false },
        { "nesting behind tag ends in single-quoted attributes", nested ("<a x='/>'>", "<c x='>'/></a>", deep), false },
        { "nesting behind closing tags in comments", nested ("<a><!-- </a> -->", "</a>", deep), false },
        { "nesting behind closing tags in CDATA", nested ("<a><![CDATA[</a>]]>", "</a>", deep), false },
        { "nesting behind a comment that opens tags", "<!--" + repeated ("<a>", deep) + "-->" + nested ("<a>", "</a>", deep), false },
        { "nesting exactly at the limit", nested ("<a>", "</a>", maxUntrustedXmlDepth), true },
        { "nesting one past the limit", nested ("<a>", "</a>", maxUntrustedXmlDepth + 1), false },
        { "100000 siblings", "<r>" + repeated ("<a/>", 100000) + "</r>", false },
        { "one attribute of nearly 1 MiB", "<r x=\"" + repeated ("x", (1 << 20) - 64) + "\"/>", false },
        { "one text of nearly 1 MiB", "<r>" + repeated ("x", (1 << 20) - 64) + "</r>", false },
    };
}

/** Runs `work` on a thread of its own and waits for it at most `limit`. A call that has not
    returned by then ends the test program with a message naming `what`: a hang fails the test
    instead of stalling the run, and nothing the call still uses is destroyed under it. */
template <typename Work>
void finishOrAbort (const char* what, Work&& work, std::chrono::seconds limit = std::chrono::seconds (60))
{
    std::packaged_task<void()> task (std::forward<Work> (work));
    auto finished = task.get_future();
    std::thread worker (std::move (task));
    if (finished.wait_for (limit) != std::future_status::ready)
    {
        std::fprintf (stderr, "%s did not return within %d s\n", what, static_cast<int> (limit.count()));
        std::abort();
    }
    worker.join();
    finished.get();
}

} // namespace sarvane::testing

#include "PresetFiles.h"

#if JUCE_WINDOWS
#include <filesystem>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sarvane::preset
{

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ostrel")
        .getChildFile ("Presets")
        .getChildFile ("TubenwerkSarvane");
}

juce::File presetFileForName (const juce::String& name)
{
    if (juce::File::isAbsolutePath (name))
        return juce::File (name);
    return userPresetFolder().getChildFile (name);
}

namespace
{
void say (juce::String* problem, const char* why)
{
    if (problem != nullptr)
        *problem = why;
}

constexpr const char* notRegular = "not a regular file (a pipe, a device or a socket)";

/** How much one read asks of the stream (a read takes an int). */
constexpr std::size_t readChunkBytes = std::size_t{ 1 } << 20;

/** The links a save follows before it writes where the chain stopped, as the system's own limit
    on resolving a path does. */
constexpr int maxLinkHops = 40;

/** A regular file open for reading, which remembers whether a read failed. */
class RegularFileStream final : public juce::InputStream
{
public:
    RegularFileStream (const RegularFileStream&) = delete;
    RegularFileStream& operator= (const RegularFileStream&) = delete;

#if JUCE_WINDOWS
    static std::unique_ptr<RegularFileStream> open (const juce::File& file, juce::String* problem)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName().toWideCharPointer()), error))
        {
            if (file.isDirectory())
                say (problem, "a folder");
            else
                say (problem, file.exists() ? notRegular : "cannot be opened");
            return nullptr;
        }
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (!stream->openedOk())
        {
            say (problem, "cannot be opened");
            return nullptr;
        }
        return std::unique_ptr<RegularFileStream> (new RegularFileStream (std::move (stream)));
    }

    juce::int64 getTotalLength() override { return stream->getTotalLength(); }
    bool isExhausted() override { return stream->isExhausted(); }
    int read (void* destination, int maxBytes) override { return stream->read (destination, maxBytes); }
    juce::int64 getPosition() override { return stream->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return stream->setPosition (newPosition); }
    bool hasFailed() const { return stream->getStatus().failed(); }

private:
    explicit RegularFileStream (std::unique_ptr<juce::FileInputStream> opened)
        : stream (std::move (opened))
    {
    }

    std::unique_ptr<juce::FileInputStream> stream;
#else
    static std::unique_ptr<RegularFileStream> open (const juce::File& file, juce::String* problem)
    {
        const auto& name = file.getFullPathName();
        const char* path = name.toRawUTF8();
        // The check before opening keeps devices from being opened at all; the one after it holds
        // for what was opened. O_NONBLOCK makes opening a pipe return at once.
        struct stat info = {};
        if (::stat (path, &info) == 0 && !S_ISREG (info.st_mode))
        {
            say (problem, S_ISDIR (info.st_mode) ? "a folder" : notRegular);
            return nullptr;
        }
        const int descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
        {
            say (problem, "cannot be opened");
            return nullptr;
        }
        if (::fstat (descriptor, &info) != 0 || !S_ISREG (info.st_mode))
        {
            ::close (descriptor);
            say (problem, notRegular);
            return nullptr;
        }
        return std::unique_ptr<RegularFileStream> (new RegularFileStream (descriptor, static_cast<juce::int64> (info.st_size)));
    }

    ~RegularFileStream() override { ::close (descriptor); }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }

    int read (void* destination, int maxBytes) override
    {
        int total = 0;
        while (total < maxBytes)
        {
            const auto n = ::read (descriptor, static_cast<char*> (destination) + total, static_cast<size_t> (maxBytes - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                failed = failed || n < 0;
                break;
            }
            total += static_cast<int> (n);
        }
        position += total;
        return total;
    }

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (::lseek (descriptor, static_cast<off_t> (newPosition), SEEK_SET) != static_cast<off_t> (newPosition))
            return false;
        position = newPosition;
        return true;
    }

    bool hasFailed() const { return failed; }

private:
    RegularFileStream (int openDescriptor, juce::int64 size)
        : descriptor (openDescriptor)
        , length (size)
    {
    }

    int descriptor;
    juce::int64 length;
    juce::int64 position = 0;
    bool failed = false;
#endif
};
} // namespace

std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file, juce::String* problem)
{
    return RegularFileStream::open (file, problem);
}

bool readFileStart (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& bytes, juce::String* problem)
{
    bytes.reset();
    const auto stream = RegularFileStream::open (file, problem);
    if (stream == nullptr)
        return false;

    const auto wanted = static_cast<std::size_t> (juce::jmin (static_cast<juce::int64> (maxBytes), juce::jmax (stream->getTotalLength(), static_cast<juce::int64> (0))));
    bytes.setSize (wanted);
    std::size_t got = 0;
    while (got < wanted)
    {
        const int chunk = static_cast<int> (juce::jmin (wanted - got, readChunkBytes));
        const int n = stream->read (static_cast<char*> (bytes.getData()) + got, chunk);
        if (n <= 0)
            break;
        got += static_cast<std::size_t> (n);
    }
    bytes.setSize (got);
    if (stream->hasFailed())
    {
        say (problem, "cannot be read");
        return false;
    }
    return true;
}

namespace
{
/** The file a save writes: a symbolic link's target (followed through chains of links), so that
    the link stays a link; any other file as it is. */
juce::File savedFile (const juce::File& file)
{
    auto target = file;
    for (int hops = 0; hops < maxLinkHops && target.isSymbolicLink(); ++hops)
        target = target.getLinkedTarget();
    return target;
}

#if !JUCE_WINDOWS
/** The ".part" names a save tries ("x.osp.part", "x.osp-1.part", …) before it gives up. */
constexpr int maxPartFileNames = 100;

/** The permissions a new file gets elsewhere in the framework, less the umask. */
constexpr mode_t newFileMode = 0644;

/** A new file beside `target` named after it with ".part" (so a left-over from a crash never shows
    up in the preset menus, which list "*.osp"), open for writing; never one that exists. */
int createPartFile (const juce::File& target, juce::File& part)
{
    for (int n = 0; n < maxPartFileNames; ++n)
    {
        part = target.getSiblingFile (target.getFileName() + (n == 0 ? juce::String() : "-" + juce::String (n)) + ".part");
        const int descriptor = ::open (part.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool writeAll (int descriptor, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto n = ::write (descriptor, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t> (n);
    }
    return true;
}

/** Makes a rename in `folder` durable. Best effort: some file systems cannot sync a folder. */
void syncFolder (const juce::File& folder)
{
    const int descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync (descriptor);
    ::close (descriptor);
}
#endif
} // namespace

bool writeDocumentFile (const juce::XmlElement& document, const juce::File& file)
{
    const auto target = savedFile (file);
    if (target.isDirectory())
        return false;
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;

    const auto text = document.toString(); // declares UTF-8, no document type
    const auto size = text.getNumBytesAsUTF8();

#if JUCE_WINDOWS
    // Not "*.osp": a left-over from a crash never shows up in the preset menus.
    const juce::TemporaryFile temporary (target, folder.getNonexistentChildFile (target.getFileName() + ".part", {}, false));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk())
            return false;
        const bool written = out.write (text.toRawUTF8(), size);
        out.flush(); // reaches the disk before the file is replaced
        if (!written || out.getStatus().failed() || out.getPosition() != static_cast<juce::int64> (size))
            return false;
    }
    if (temporary.getFile().getSize() != static_cast<juce::int64> (size))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
#else
    // The new text goes to a file of its own, which replaces the old one in a single rename once it
    // is complete and on the disk: whatever fails, the old file stays as it was.
    struct stat old = {};
    const bool replacing = ::stat (target.getFullPathName().toRawUTF8(), &old) == 0;
    juce::File part;
    const int descriptor = createPartFile (target, part);
    if (descriptor < 0)
        return false;
    bool done = writeAll (descriptor, text.toRawUTF8(), size);
    if (done && replacing)
        done = ::fchmod (descriptor, old.st_mode & 0777) == 0; // the old file's permissions
    done = done && ::fsync (descriptor) == 0;
    done = ::close (descriptor) == 0 && done;
    done = done && ::rename (part.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (!done)
    {
        ::unlink (part.getFullPathName().toRawUTF8());
        return false;
    }
    syncFolder (folder);
    return true;
#endif
}

} // namespace sarvane::preset

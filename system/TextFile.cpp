/*
 * Hands out lines from one 64 KiB buffer that Fill reloads from the file. The constructors load
 * the first chunk; ReadLine consumes from FPosition to FLength and refills when they meet. Once
 * FEnded is set, nothing more is read.
 */
#include "system/TextFile.h"

#include <algorithm>

namespace {
constexpr std::size_t ReadChunk = 64 * 1024;
}

TTextReader::TTextReader(const std::string& fileName, char endOfText)
    : FFile(fileName, TPlainFile::TMode::Read), FEndOfText(endOfText), FBuffer(ReadChunk) {
    Fill();
}

TTextReader::TTextReader(THandle reading, char endOfText) : FFile(reading), FEndOfText(endOfText), FBuffer(ReadChunk) {
    Fill();
}

bool TTextReader::Fill() {
    if (FEnded) return false;
    FPosition = 0;
    FLength = FFile.Read(FBuffer.data(), FBuffer.size());
    if (FLength == 0) FEnded = true;
    return FLength > 0;
}

bool TTextReader::ReadLine(std::string& line) {
    line.clear();
    bool any = false; // whether this line has begun: a last line without a break still counts
    for (;;) {
        if (FPosition == FLength && !Fill()) return any;
        const char* begin = FBuffer.data() + FPosition;
        const char* end = FBuffer.data() + FLength;
        const char* stop =
            std::find_if(begin, end, [this](char c) { return c == '\r' || c == '\n' || c == FEndOfText; });
        line.append(begin, stop);
        FPosition += static_cast<std::size_t>(stop - begin);
        if (stop == end) {
            any = any || stop != begin;
            continue;
        }
        const char breakChar = *stop;
        if (breakChar == FEndOfText) {
            // Both are needed: FEnded blocks a refill, and the shortened FLength makes the next
            // call find the buffer used up.
            FEnded = true;
            FLength = FPosition; // nothing after the end-of-text mark is read
            return any || stop != begin;
        }
        ++FPosition;
        if (breakChar == '\r') {
            // CR may be the chunk's last byte, so the next chunk is loaded to look for its LF,
            // which would otherwise count as an empty line.
            if (FPosition == FLength) Fill();
            if (FPosition < FLength && FBuffer[FPosition] == '\n') ++FPosition;
        }
        return true;
    }
}

#pragma once

#include <cstddef>
#include <string>

#include "web/AnswerReader.h"

// Answer bytes from memory for the reader: at most `piece` bytes per read, then the close.
class TextByteSource : public ByteSource
{
public:
    TextByteSource(std::string text, std::size_t piece, std::string name);

    std::size_t ReadSome(char *buffer, std::size_t size) override;
    const std::string &Name() const override { return m_name; }
    std::size_t Unread() const { return m_text.size() - m_at; }

private:
    std::string m_text;
    std::size_t m_piece;
    std::string m_name;
    std::size_t m_at = 0;
};

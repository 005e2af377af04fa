/*
 * Each read copies the smallest of the buffer size, the piece size and the unread rest; once the
 * text is used up it returns 0.
 */
#include "TextByteSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

TextByteSource::TextByteSource(std::string text, std::size_t piece, std::string name)
    : m_text(std::move(text))
    , m_piece(piece)
    , m_name(std::move(name))
{
}

std::size_t TextByteSource::ReadSome(char *buffer, std::size_t size)
{
    const std::size_t count = std::min({size, m_piece, m_text.size() - m_at});
    std::memcpy(buffer, m_text.data() + m_at, count);
    m_at += count;
    return count;
}

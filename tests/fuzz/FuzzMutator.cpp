/*
 * Turns a corpus entry into a mutant by copying it and applying a few randomly chosen edits in a
 * row, each working on the result of the one before. Every choice is drawn through one bounded
 * helper from a single generator, so the output depends on the seed, the corpus order and the
 * whole sequence of earlier calls. Adding, removing or reordering a draw therefore changes the
 * mutants that follow.
 */
#include "fuzz/FuzzMutator.h"

#include <algorithm>
#include <string>

namespace varnel::fuzz
{
namespace
{
const std::string& numberReplacement (std::size_t which)
{
    // clang-format off
    static const std::vector<std::string> numbers {
        "nan", "-nan", "inf", "-inf", "1e308", "-1e308", "1e-320", "-1", "0", "99999999999", "-2147483649",
        "0x7fffffff", "1.5", std::string (5000, '9'),
    };
    // clang-format on
    return numbers[which % numbers.size()];
}

// There are 26 pieces, so an index from 26 to 33 wraps round to the first eight, which come up
// twice as often. In the first piece b names a ten times and a is ten letters, so one expanded &b;
// makes 100 characters. The zero byte is built by length because a plain literal would end at it
// and give an empty string.
const std::string& markup (std::size_t which)
{
    // clang-format off
    static const std::vector<std::string> pieces {
        R"(<!DOCTYPE x [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)",
        "&b;", "&unknown;", "&#x110000;", "&#0;", "&#65;", "&", "\"", "'", "<", ">", "/>", "</a>",
        "<![CDATA[", "]]>", "<!--", "-->", "<?", "?>", "<a b=\"c\">", "=", "\xff\xfe", std::string (1, '\0'),
        R"( base64:FilterMode="AAAA")", R"( FilterMode="5000")", R"( mapped_value="nan")",
    };
    // clang-format on
    return pieces[which % pieces.size()];
}

std::string nesting (std::size_t levels)
{
    std::string text;

    for (std::size_t i = 0; i < levels; ++i)
        text += "<a>";

    for (std::size_t i = 0; i < levels; ++i)
        text += "</a>";

    return text;
}
} // namespace

// A value from 0 to bound - 1, or 0 without advancing the generator when bound is 0. Plain modulo
// is used because the standard fixes the engine's output but not that of its distributions, which
// may differ between libraries.
std::size_t FuzzMutator::below (std::size_t bound)
{
    return bound == 0 ? 0 : (std::size_t) (random() % bound);
}

Bytes FuzzMutator::mutate (const std::vector<Bytes>& corpus, std::size_t index)
{
    if (corpus.empty())
        return {};

    auto bytes = corpus[index % corpus.size()];
    const auto count = 1 + below (4);

    for (std::size_t i = 0; i < count; ++i)
        mutateOnce (bytes, corpus);

    return bytes;
}

void FuzzMutator::mutateOnce (Bytes& bytes, const std::vector<Bytes>& corpus)
{
    // Eleven equally likely outcomes, with number replacement holding two of them. An earlier edit
    // may have emptied the bytes, so cases that index into them check first.
    switch (below (11))
    {
        case 0: // flip one bit
            if (! bytes.empty())
                bytes[below (bytes.size())] ^= (std::uint8_t) (1u << below (8));
            break;

        case 1: // overwrite a byte
            if (! bytes.empty())
                bytes[below (bytes.size())] = (std::uint8_t) below (256);
            break;

        case 2: // insert random bytes
        {
            Bytes inserted (1 + below (16));
            std::generate (inserted.begin(), inserted.end(), [this] { return (std::uint8_t) below (256); });
            bytes.insert (bytes.begin() + (std::ptrdiff_t) below (bytes.size() + 1), inserted.begin(), inserted.end());
            break;
        }

        case 3: // erase a range
            if (! bytes.empty())
            {
                const auto start = below (bytes.size());
                // The length is capped by what remains: with 10 bytes and start 7 it is 1 to 3, so
                // the range never passes the end.
                const auto length = 1 + below (std::min<std::size_t> (64, bytes.size() - start));
                bytes.erase (bytes.begin() + (std::ptrdiff_t) start, bytes.begin() + (std::ptrdiff_t) (start + length));
            }
            break;

        case 4: // truncate
            bytes.resize (below (bytes.size() + 1));
            break;

        case 5: // repeat a range
            if (! bytes.empty())
            {
                const auto start = below (bytes.size());
                const auto length = 1 + below (std::min<std::size_t> (256, bytes.size() - start));
                // A copy, since inserting into a vector from its own elements is not allowed and
                // may reallocate under them. With "abc", start 1, length 1 and two times, the
                // result is "abbbc".
                const Bytes range (bytes.begin() + (std::ptrdiff_t) start, bytes.begin() + (std::ptrdiff_t) (start + length));
                const auto times = 1 + below (8);

                for (std::size_t i = 0; i < times; ++i)
                    bytes.insert (bytes.begin() + (std::ptrdiff_t) (start + length), range.begin(), range.end());
            }
            break;

        case 6: // splice with another entry
        {
            // The corpus is not empty here, as mutate returns early on that. The entry drawn may
            // be the one this mutant came from.
            const auto& other = corpus[below (corpus.size())];
            bytes.resize (below (bytes.size() + 1));

            if (! other.empty())
                bytes.insert (bytes.end(), other.begin() + (std::ptrdiff_t) below (other.size()), other.end());
            break;
        }

        case 7:
        case 8:
            replaceNumber (bytes);
            break;

        case 9:
            insertMarkup (bytes);
            break;

        default: // a binary frame's length field: zero, too large, or off by a little
            if (bytes.size() >= 8)
            {
                // The last choice gives the size less 10, 9 or 8: for 100 bytes, 90, 91 or 92.
                // Unsigned wrap-around makes it a huge length when the input is shorter than that.
                const std::uint32_t lengths[] = { 0u, 0xffffffffu, 0x7fffffffu, (std::uint32_t) bytes.size(),
                                                  (std::uint32_t) bytes.size() - 9u + (std::uint32_t) below (3) - 1u };
                const auto length = lengths[below (std::size (lengths))];

                // Bytes 4 to 7 receive the length lowest byte first, whatever the machine's own
                // byte order, so 91 is written as 5b 00 00 00.
                for (int i = 0; i < 4; ++i)
                    bytes[4 + (std::size_t) i] = (std::uint8_t) (length >> (8 * i));
            }
            break;
    }
}

void FuzzMutator::replaceNumber (Bytes& bytes)
{
    // The digits (with sign and point) around a random position, or a random place when there are none.
    if (bytes.empty())
        return;

    const auto isNumberByte = [] (std::uint8_t b) { return (b >= '0' && b <= '9') || b == '.' || b == '-'; };
    auto start = below (bytes.size());

    // Walks forward, wrapping at the end, to the nearest number byte. After a full fruitless round
    // start is back where it began, both scans below stop at once, and the replacement is inserted
    // without erasing anything.
    for (std::size_t tries = 0; tries < bytes.size() && ! isNumberByte (bytes[start]); ++tries)
        start = (start + 1) % bytes.size();

    auto end = start;

    while (end < bytes.size() && isNumberByte (bytes[end]))
        ++end;

    // The walk may have begun inside a number, so its front is taken too: in "a=-12.5;" a start on
    // the 2 widens to "-12.5", giving for example "a=nan;".
    while (start > 0 && isNumberByte (bytes[start - 1]))
        --start;

    const auto& replacement = numberReplacement (below (1000));
    bytes.erase (bytes.begin() + (std::ptrdiff_t) start, bytes.begin() + (std::ptrdiff_t) end);
    bytes.insert (bytes.begin() + (std::ptrdiff_t) start, replacement.begin(), replacement.end());
}

void FuzzMutator::insertMarkup (Bytes& bytes)
{
    const auto which = below (40);
    // Of 40 outcomes, 34 insert a piece, five nest 20 to 219 levels, and one nests 100000 levels,
    // which adds 700000 bytes at seven per level.
    const auto piece = which < 34 ? markup (which) : nesting (which == 39 ? 100000 : 20 + below (200));
    bytes.insert (bytes.begin() + (std::ptrdiff_t) below (bytes.size() + 1), piece.begin(), piece.end());
}
} // namespace varnel::fuzz

/*
 * Codes an input by searching a sliding ring for the longest match at each step. The strings of
 * the current window sit in binary trees, one per first byte: _InsertNode adds a position and
 * finds its best match on the way down, and _DeleteNode removes a position before its byte is
 * overwritten. Finished groups collect in m_List, which Encode copies into the owned output at the
 * end.
 */
#include "engine/system/CLZSSEncoder.h"

#include <cstring>

namespace {

constexpr int N = CLZSS::kRingSize;
constexpr int F = CLZSS::kMaxMatch;
constexpr int kNil = N;

} // namespace

// The tables are set up by each Encode, not here.
CLZSSEncoder::CLZSSEncoder()
{
}

CLZSSEncoder::~CLZSSEncoder() = default;

void CLZSSEncoder::FreeOutput()
{
    m_Output.reset();
    m_OutputSize = 0;
}

uint8_t* CLZSSEncoder::AllocOutput(uint32_t n)
{
    m_Output.reset(new uint8_t[static_cast<size_t>(n) + 1]);
    m_OutputSize = n;
    return m_Output.get();
}

uint8_t CLZSSEncoder::_TakeByte()
{
    return m_Input[m_InputCount++];
}

void CLZSSEncoder::_InitTree()
{
    // Roots have just a right link, and a node outside the tree is known by its kNil parent. The
    // child links of nodes need no reset here, since _InsertNode sets them.
    for (int i = N + 1; i <= N + 256; ++i)
        m_Right[i] = kNil;
    for (int i = 0; i < N; ++i)
        m_Parent[i] = kNil;
}

// Inserts the 18-byte string at r and leaves the longest match met on the
// way in m_MatchPosition / m_MatchLength. A node matching all 18 bytes is
// replaced by r.
void CLZSSEncoder::_InsertNode(int r)
{
    const uint8_t* key = &m_Ring[r];
    int p = N + 1 + key[0];
    // The walk starts at the root for the first byte, and a root has no left link, so the first
    // step must go right.
    int cmp = 1;
    m_Right[r] = m_Left[r] = kNil;
    m_MatchLength = 0;
    for (;;) {
        if (cmp >= 0) {
            if (m_Right[p] != kNil) {
                p = m_Right[p];
            } else {
                m_Right[p] = r;
                m_Parent[r] = p;
                return;
            }
        } else {
            if (m_Left[p] != kNil) {
                p = m_Left[p];
            } else {
                m_Left[p] = r;
                m_Parent[r] = p;
                return;
            }
        }
        int i = 1;
        for (; i < F; ++i) {
            cmp = static_cast<int>(key[i]) - static_cast<int>(m_Ring[p + i]);
            if (cmp != 0)
                break;
        }
        if (i > m_MatchLength) {
            m_MatchPosition = p;
            m_MatchLength = i;
            if (i >= F)
                break;
        }
    }
    // r takes over p's place and links. Where p lacks a child, the write lands in m_Parent[kNil],
    // a spare element that is not read, which saves a test.
    m_Parent[r] = m_Parent[p];
    m_Left[r] = m_Left[p];
    m_Right[r] = m_Right[p];
    m_Parent[m_Left[p]] = r;
    m_Parent[m_Right[p]] = r;
    // A child of a root is always its right child.
    if (m_Right[m_Parent[p]] == p)
        m_Right[m_Parent[p]] = r;
    else
        m_Left[m_Parent[p]] = r;
    m_Parent[p] = kNil;
}

void CLZSSEncoder::_DeleteNode(int p)
{
    if (m_Parent[p] == kNil)
        return;
    int q;
    if (m_Right[p] == kNil) {
        q = m_Left[p];
    } else if (m_Left[p] == kNil) {
        q = m_Right[p];
    } else {
        // With two children, the replacement is the largest node of the left subtree. It has no
        // right child, so its left child can move up into its place.
        q = m_Left[p];
        if (m_Right[q] != kNil) {
            do {
                q = m_Right[q];
            } while (m_Right[q] != kNil);
            m_Right[m_Parent[q]] = m_Left[q];
            m_Parent[m_Left[q]] = m_Parent[q];
            m_Left[q] = m_Left[p];
            m_Parent[m_Left[p]] = q;
        }
        m_Right[q] = m_Right[p];
        m_Parent[m_Right[p]] = q;
    }
    m_Parent[q] = m_Parent[p];
    if (m_Right[m_Parent[p]] == p)
        m_Right[m_Parent[p]] = q;
    else
        m_Left[m_Parent[p]] = q;
    m_Parent[p] = kNil;
}

int32_t CLZSSEncoder::Encode(const uint8_t* source, uint32_t length)
{
    m_Input = source;
    m_InputCount = 0;
    m_InputLength = length;
    m_List.clear();
    FreeOutput();
    if (length <= 16 || !source || length > kMaxInput)
        return 0;

    _InitTree();
    // The whole ring and its mirror: the match finder compares up to 17
    // bytes past a position, beyond what short inputs fill.
    std::memset(m_Ring, 0, sizeof(m_Ring));
    uint8_t group[17];
    group[0] = 0;
    int groupLength = 1;
    uint8_t mask = 1;
    // s is the slot for the next input byte, 18 ahead of r modulo 4096: 4078 + 18 wraps to 0.
    int s = 0;
    int r = kStart;

    int len = 0;
    for (; len < F && m_InputCount < m_InputLength; ++len)
        m_Ring[r + len] = _TakeByte();
    // These strings begin in the zeros before the input, so leading zeros can be coded as
    // references. r goes in last, because the loop below uses the match found for it.
    for (int i = 1; i <= F; ++i)
        _InsertNode(r - i);
    _InsertNode(r);
    do {
        // Near the end a match may run on into bytes that are not input, so it is cut to the len
        // bytes left.
        if (m_MatchLength > len)
            m_MatchLength = len;
        if (m_MatchLength <= kThreshold) {
            m_MatchLength = 1;
            group[0] |= mask;
            group[groupLength++] = m_Ring[r];
        } else {
            // Position 0xFEE with length 18 becomes the bytes 0xEE, 0xFF.
            group[groupLength++] = static_cast<uint8_t>(m_MatchPosition);
            group[groupLength++] =
                static_cast<uint8_t>(((m_MatchPosition >> 4) & 0xF0) | (m_MatchLength - (kThreshold + 1)));
        }
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0) {
            m_List.insert(m_List.end(), group, group + groupLength);
            group[0] = 0;
            groupLength = 1;
            mask = 1;
        }
        const int last = m_MatchLength;
        int i = 0;
        for (; i < last && m_InputCount < m_InputLength; ++i) {
            const uint8_t c = _TakeByte();
            // The string at s must leave the tree before its first byte changes, or the tree order
            // would no longer hold.
            _DeleteNode(s);
            m_Ring[s] = c;
            // The first 17 bytes are mirrored past the end, so that a key at 4095 reads its 18
            // bytes without wrapping.
            if (s < F - 1)
                m_Ring[s + N] = c;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            _InsertNode(r);
        }
        while (i++ < last) {
            _DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len)
                _InsertNode(r);
        }
    } while (len > 0);
    if (groupLength > 1)
        m_List.insert(m_List.end(), group, group + groupLength);

    // With literals alone, 8 input bytes cost 9, so kMaxInput gives at most 0x7E000000 bytes,
    // which fits the int32 result.
    const uint32_t total = static_cast<uint32_t>(m_List.size());
    uint8_t* out = AllocOutput(total);
    if (total)
        std::memcpy(out, m_List.data(), total);
    m_List.clear();
    m_List.shrink_to_fit();
    return static_cast<int32_t>(total);
}

/*
 * Encodes interleaved PCM samples into a complete Ogg Vorbis stream in memory. The three header
 * packets go out first; then blocks of samples pass through the Vorbis analysis, its packets enter
 * the Ogg stream, and finished pages are appended to the output. A final empty write makes the
 * encoder drain and mark the end.
 */
#include "tools/datagen/OggEncoder.h"

#include <algorithm>
#include <cstring>
#include <vorbis/vorbisenc.h>

namespace {

// Copies the page at once, because its pointers refer to memory that libogg reuses for later
// pages.
void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

bool EncodeOggVorbis(
    const Pcm& pcm, uint32_t serial, float quality, const std::string& title, std::vector<uint8_t>& out)
{
    out.clear();
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, quality) != 0) {
        // The info structure must be cleared even when the setup fails.
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, int(serial));

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // Flushing forces the headers onto pages of their own, since Vorbis audio must begin on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page))
        Append(out, page);

    const size_t frames = pcm.Frames();
    const size_t chunk = 4096;
    bool ended = false;
    for (size_t at = 0; !ended;) {
        const size_t count = std::min(chunk, frames - at);
        if (count == 0) {
            // Writing zero frames tells the encoder that the input is over. 10000 frames go in as
            // 4096, 4096 and 1808, then this; empty input comes here on the first pass.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            // Splits the interleaved samples into one array per channel and scales them to -1..1:
            // 16384 becomes 0.5.
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = float(pcm.samples[(at + i) * size_t(pcm.channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(count));
            at += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    Append(out, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        if (count == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page)) {
                Append(out, page);
                if (ogg_page_eos(&page))
                    ended = true;
            }
            // Set whether or not an end page was seen, so the loop cannot go on after the input is
            // over.
            ended = true;
        }
    }
    // The info goes last, because the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return !out.empty();
}

/*
 * Reads JPEG 2000 code streams into a CDib and writes them from one, with the whole file held in a
 * byte vector. Reading loads the bytes, runs OpenJPEG over them, checks the component layout and
 * scales the samples into the image's rows; writing copies the rows into an OpenJPEG image,
 * compresses it into the vector and saves that. Both directions share StreamBuffer, whose position
 * the stream callbacks move. The stream holds a plain pointer to that buffer, so the buffer must
 * outlive it.
 */
#include "J2kFile.h"

#include "CDib.h"

#include <ImageCodec.h>

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kJ2kDpi = 300;
constexpr int kResolutionLevels = 6;
constexpr int kCodeBlockSize = 64;

// The code stream in memory, read from the file's bytes or written into a
// growing buffer.
struct StreamBuffer {
    // A reference, so that encoded bytes land in the caller's vector, which must outlive this
    // struct.
    std::vector<uint8_t>& bytes;
    size_t position = 0;
};

StreamBuffer& BufferOf(void* user) { return *static_cast<StreamBuffer*>(user); }

// OpenJPEG takes -1 as the end of the data, not 0. Near the end the read is short: with 100 bytes
// and position 90, a request for 64 copies and returns 10.
OPJ_SIZE_T ReadBuffer(void* out, OPJ_SIZE_T count, void* user) {
    StreamBuffer& buffer = BufferOf(user);
    if (buffer.position >= buffer.bytes.size()) return OPJ_SIZE_T(-1);
    const size_t length = std::min<size_t>(count, buffer.bytes.size() - buffer.position);
    std::memcpy(out, buffer.bytes.data() + buffer.position, length);
    buffer.position += length;
    return length;
}

// Grows the vector only when the write passes its end; after a seek back it overwrites what is
// there. With 100 bytes and position 96, writing 8 bytes makes the size 104.
OPJ_SIZE_T WriteBuffer(void* data, OPJ_SIZE_T count, void* user) {
    StreamBuffer& buffer = BufferOf(user);
    if (buffer.position + count > buffer.bytes.size()) buffer.bytes.resize(buffer.position + count);
    std::memcpy(buffer.bytes.data() + buffer.position, data, count);
    buffer.position += count;
    return count;
}

// The position just past the last byte is accepted, so that writing can go on from there; anything
// beyond is refused and does not grow the buffer.
OPJ_BOOL SeekBuffer(OPJ_OFF_T offset, void* user) {
    StreamBuffer& buffer = BufferOf(user);
    if (offset < 0 || uint64_t(offset) > buffer.bytes.size()) return OPJ_FALSE;
    buffer.position = size_t(offset);
    return OPJ_TRUE;
}

OPJ_OFF_T SkipBuffer(OPJ_OFF_T count, void* user) {
    StreamBuffer& buffer = BufferOf(user);
    const auto target = std::clamp<int64_t>(int64_t(buffer.position) + count, 0, int64_t(buffer.bytes.size()));
    const OPJ_OFF_T skipped = target - int64_t(buffer.position);
    buffer.position = size_t(target);
    return skipped;
}

// Drops the codec's messages; failures reach the callers through return values instead.
void KeepQuiet(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecDeleter>;
using Stream = std::unique_ptr<opj_stream_t, StreamDeleter>;
using J2kImage = std::unique_ptr<opj_image_t, ImageDeleter>;

// Serves both directions. The buffer is handed over with no free function, so the stream does not
// own it. The length is taken from the bytes present at this moment: the file's size when reading,
// 0 when encoding.
Stream OpenStream(StreamBuffer& buffer, bool input) {
    Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE));
    if (!stream) return stream;
    opj_stream_set_user_data(stream.get(), &buffer, nullptr);
    opj_stream_set_user_data_length(stream.get(), buffer.bytes.size());
    opj_stream_set_read_function(stream.get(), ReadBuffer);
    opj_stream_set_write_function(stream.get(), WriteBuffer);
    opj_stream_set_seek_function(stream.get(), SeekBuffer);
    opj_stream_set_skip_function(stream.get(), SkipBuffer);
    return stream;
}

void SilenceCodec(opj_codec_t* codec) {
    opj_set_error_handler(codec, KeepQuiet, nullptr);
    opj_set_warning_handler(codec, KeepQuiet, nullptr);
    opj_set_info_handler(codec, KeepQuiet, nullptr);
}

// FillImage depends on this: it takes the size and the scale from component 0 and uses one index
// for all components.
bool SameSampling(const opj_image_comp_t& a, const opj_image_comp_t& b) {
    return a.dx == b.dx && a.dy == b.dy && a.prec == b.prec && a.sgnd == b.sgnd && a.w == b.w && a.h == b.h;
}

// A sample of any precision as 8 bits (signed samples are centred first).
class SampleScale {
public:
    // Signed samples are raised by half their range: at 8 bits by 128, so -128 becomes 0 and 127
    // becomes 255. The 64-bit arithmetic holds the shifts and products for the up to 31 bits that
    // IsReadableLayout lets through.
    explicit SampleScale(const opj_image_comp_t& component)
        : m_offset(component.sgnd ? int64_t(1) << (component.prec - 1) : 0),
          m_max((int64_t(1) << component.prec) - 1) {}
    // Lossy decoding can overshoot the range, hence the clamp. The division rounds to nearest: at
    // 12 bits m_max is 4095, and 2048 gives (522240 + 2047) / 4095 = 128.
    uint8_t operator()(int32_t sample) const {
        const int64_t value = std::clamp<int64_t>(sample + m_offset, 0, m_max);
        return m_max == 255 ? uint8_t(value) : uint8_t((value * 255 + m_max / 2) / m_max);
    }

private:
    int64_t m_offset;
    int64_t m_max;
};

// Meant for the image after decoding, when the sample data exists; FillImage reads the samples
// without further checks.
bool IsReadableLayout(const opj_image_t& decoded) {
    if (decoded.numcomps != 1 && decoded.numcomps != 3) return false;
    for (OPJ_UINT32 c = 0; c < decoded.numcomps; ++c) {
        const opj_image_comp_t& component = decoded.comps[c];
        if (!component.data || component.prec < 1 || component.prec > 31) return false;
        if (!SameSampling(component, decoded.comps[0])) return false;
    }
    return true;
}

bool FillImage(const opj_image_t& decoded, CDib& image) {
    const opj_image_comp_t* components = decoded.comps;
    // The cap of one above the limit keeps the unsigned sizes within int, yet leaves an oversized
    // image recognisable as too large.
    const int nWidth = int(std::min<OPJ_UINT32>(components[0].w, kMaxImageSide + 1));
    const int nHeight = int(std::min<OPJ_UINT32>(components[0].h, kMaxImageSide + 1));
    const bool colour = decoded.numcomps == 3;
    if (!image.Create(nWidth, nHeight, colour ? 24 : 8, kJ2kDpi)) return false;
    const SampleScale scale(components[0]);
    for (int y = 0; y < nHeight; ++y) {
        uint8_t* row = image.m_ppRows[size_t(y)];
        const size_t start = size_t(y) * size_t(nWidth);
        for (int x = 0; x < nWidth; ++x) {
            if (!colour) {
                row[x] = scale(components[0].data[start + size_t(x)]);
                continue;
            }
            // OpenJPEG keeps one plane per component, while a row interleaves blue, green and red.
            // For x = 1, component 0 goes to byte 5 and component 2 to byte 3.
            for (int c = 0; c < 3; ++c) row[3 * x + 2 - c] = scale(components[c].data[start + size_t(x)]);
        }
    }
    // The resolution given to Create is a fixed figure, not one read from the file.
    image.m_bDpiValid = 0;
    return true;
}

bool Decode(std::vector<uint8_t>& bytes, CDib& image) {
    StreamBuffer buffer{bytes};
    const Stream stream = OpenStream(buffer, true);
    const Codec codec(opj_create_decompress(OPJ_CODEC_J2K));
    if (!stream || !codec) return false;
    SilenceCodec(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return false;
    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
    // Takes ownership before the result is tested, so that a header left by a failed read is freed
    // too.
    const J2kImage decoded(header);
    if (!headerRead || !decoded) return false;
    // The header's sizes are checked before anything of their size is made.
    if (decoded->x1 - decoded->x0 > unsigned(kMaxImageSide) || decoded->y1 - decoded->y0 > unsigned(kMaxImageSide))
        return false;
    // Tested again in IsReadableLayout, but refusing here spares the decoding.
    if (decoded->numcomps != 1 && decoded->numcomps != 3) return false;
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return false;
    return IsReadableLayout(*decoded) && FillImage(*decoded, image);
}

// Null when OpenJPEG cannot create the image. Every depth but 24 is taken as one byte per pixel,
// so the caller must let only 8 and 24 through.
J2kImage MakeJ2kImage(const CDib& image) {
    const OPJ_UINT32 nComponents = image.m_nBitCount == 24 ? 3 : 1;
    opj_image_cmptparm_t parameters[3] = {};
    for (OPJ_UINT32 c = 0; c < nComponents; ++c) {
        parameters[c].dx = parameters[c].dy = 1;
        parameters[c].w = OPJ_UINT32(image.m_nWidth);
        parameters[c].h = OPJ_UINT32(image.m_nHeight);
        parameters[c].prec = 8;
        parameters[c].sgnd = 0;
    }
    J2kImage j2k(opj_image_create(nComponents, parameters, nComponents == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
    if (!j2k) return j2k;
    // The encoder needs the image area as well as the component sizes; with dx and dy at 1 it
    // equals the size in pixels.
    j2k->x0 = j2k->y0 = 0;
    j2k->x1 = OPJ_UINT32(image.m_nWidth);
    j2k->y1 = OPJ_UINT32(image.m_nHeight);
    for (int y = 0; y < image.m_nHeight; ++y) {
        const uint8_t* row = image.m_ppRows[size_t(y)];
        const size_t start = size_t(y) * size_t(image.m_nWidth);
        for (int x = 0; x < image.m_nWidth; ++x) {
            if (nComponents == 1) {
                j2k->comps[0].data[start + size_t(x)] = row[x];
                continue;
            }
            for (int c = 0; c < 3; ++c) j2k->comps[c].data[start + size_t(x)] = row[3 * x + 2 - c];
        }
    }
    return j2k;
}

opj_cparameters_t CodingParameters(const CDib& image) {
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // One layer whose byte budget exceeds the raw image: no pass is dropped.
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 1;
    parameters.prog_order = OPJ_LRCP;
    parameters.cblockw_init = parameters.cblockh_init = kCodeBlockSize;
    // The multi-component transform works on three components, so grey images go without it.
    parameters.tcp_mct = image.m_nBitCount == 24 ? 1 : 0;
    // Each level halves the image; small images get as many as they can hold.
    int nLevels = 1;
    while (nLevels < kResolutionLevels && (std::min(image.m_nWidth, image.m_nHeight) >> nLevels) > 0) ++nLevels;
    // The count includes the full-size level. A shorter side of 10 gives 4, because 10 >> 3 is 1
    // and 10 >> 4 is 0; from 32 upwards the limit of 6 applies.
    parameters.numresolution = nLevels;
    return parameters;
}

bool Encode(const CDib& image, std::vector<uint8_t>& bytes) {
    J2kImage j2k = MakeJ2kImage(image);
    const Codec codec(opj_create_compress(OPJ_CODEC_J2K));
    if (!j2k || !codec) return false;
    SilenceCodec(codec.get());
    opj_cparameters_t parameters = CodingParameters(image);
    if (!opj_setup_encoder(codec.get(), &parameters, j2k.get())) return false;
    // Reserving the raw size saves reallocations, while the vector's size stays 0, where the
    // stream starts.
    bytes.reserve(size_t(image.m_nHeight) * size_t(image.m_nBytesPerLine));
    StreamBuffer buffer{bytes};
    const Stream stream = OpenStream(buffer, false);
    return stream && opj_start_compress(codec.get(), j2k.get(), stream.get()) &&
           opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
}

}  // namespace

// Freeing first means that an unreadable file leaves an empty image, not the previous picture.
int ReadJ2kFile(CDib& image, const QString& strFileName, int /*nFrame*/) {
    image.Free();
    std::vector<uint8_t> bytes;
    if (!ImageCodec::ReadFileBytes(strFileName, bytes)) return 0;
    return Decode(bytes, image) ? 1 : 0;
}

int WriteJ2kFile(const CDib& image, const QString& strFileName, int /*nParam*/) {
    if (image.IsEmpty() || (image.m_nBitCount != 8 && image.m_nBitCount != 24)) return 0;
    std::vector<uint8_t> bytes;
    // The file is touched only once encoding has succeeded, so a failed encode leaves an existing
    // file as it was.
    if (!Encode(image, bytes)) return 0;
    return ImageCodec::WriteFileBytes(strFileName, bytes) ? 1 : 0;
}

// Writes the desktop's icon theme images from the program icon the skin painter made: every
// 32-bit image of Keyloom.ico becomes <out>/hicolor/<n>x<n>/apps/<name>.png.
//
//   icon_export <Keyloom.ico> <icons folder> <icon name>

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Assembles a little-endian value of `width` bytes starting at `at`: bytes 0x28 0x00 0x00 0x00
// give 40.
std::uint32_t Read(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// One icon entry (BITMAPINFOHEADER, bottom-up straight BGRA, then the mask) as a PNG.
bool WriteEntry(const std::string& bytes, std::size_t offset, std::size_t size,
                const std::filesystem::path& file) {
    // The entry must hold a 40-byte BITMAPINFOHEADER with 32 bits per pixel; any other entry is
    // refused.
    if (offset + 40 > bytes.size() || offset + size > bytes.size() ||
        Read(bytes, offset, 4) != 40 || Read(bytes, offset + 14, 2) != 32) {
        return false;
    }
    // The side comes from the header's width field. The height field is not read, since in icons
    // it also counts the mask.
    const int side = static_cast<int>(Read(bytes, offset + 4, 4));
    // Accepts only sides from 1 to 1024 whose colour pixels fit inside the entry; a 48-pixel image
    // needs 40 + 48 * 48 * 4 = 9256 bytes. The mask after the pixels is not checked.
    if (side <= 0 || side > 1024 ||
        40 + static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4 > size) {
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t pixels = offset + 40;
    for (int y = 0; y < side; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        // Icon rows are stored bottom-up, so output row y reads source row side - 1 - y.
        const std::size_t source =
            pixels + static_cast<std::size_t>(side - 1 - y) * static_cast<std::size_t>(side) * 4;
        for (int x = 0; x < side; ++x) {
            const std::size_t p = source + static_cast<std::size_t>(x) * 4;
            const std::uint32_t a = static_cast<unsigned char>(bytes[p + 3]);
            const auto premultiplied = [&](std::size_t at) {
                // Cairo's ARGB32 holds premultiplied colour, so each channel is scaled by alpha
                // with rounding: 255 at alpha 128 gives (32640 + 127) / 255 = 128.
                return (static_cast<unsigned char>(bytes[at]) * a + 127) / 255;
            };
            row[x] = (a << 24) | (premultiplied(p + 2) << 16) | (premultiplied(p + 1) << 8) |
                     premultiplied(p);
        }
    }
    // Tells cairo its pixel data was written directly, as cairo requires before the surface is
    // used again.
    cairo_surface_mark_dirty(surface);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const bool written =
        !error && cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <Keyloom.ico> <icons folder> <icon name>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file must start with the icon header: reserved 0, then type 1.
    if (bytes.size() < 6 || Read(bytes, 0, 2) != 0 || Read(bytes, 2, 2) != 1) {
        std::fprintf(stderr, "icon_export: %s is not an icon file\n", argv[1]);
        return 1;
    }
    const std::size_t count = Read(bytes, 4, 2);
    int written = 0;
    // Each 16-byte directory entry must lie inside the file; reading stops at a truncated
    // directory.
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        // A width byte of 0 stands for 256 in an icon directory, so that image goes to the 256x256
        // folder.
        const int side = bytes[entry] == 0 ? 256 : static_cast<unsigned char>(bytes[entry]);
        const std::string folder = std::to_string(side) + "x" + std::to_string(side);
        const std::filesystem::path file = std::filesystem::path(argv[2]) / "hicolor" / folder /
                                           "apps" / (std::string(argv[3]) + ".png");
        // The entry's byte size is at +8 and its offset at +12. The first image that fails ends
        // the run with status 1.
        if (!WriteEntry(bytes, Read(bytes, entry + 12, 4), Read(bytes, entry + 8, 4), file)) {
            std::fprintf(stderr, "icon_export: image %zu of %s cannot be written\n", i, argv[1]);
            return 1;
        }
        ++written;
    }
    // Frees cairo's static caches before exit.
    cairo_debug_reset_static_data();
    std::printf("icon_export: %d icon sizes written to %s\n", written, argv[2]);
    // Status 0 only when at least one image was written; an icon whose count is 0 also gives 1.
    return written > 0 ? 0 : 1;
}

/*
 * Saves an Image as RGB and loads a PNG as RGBA through libpng. WritePng and ReadPng open the
 * file, create libpng's structs, run the helpers that turn a libpng jump into a false result, and
 * destroy the structs before they report the outcome. FilePtr closes the file on every return
 * path.
 */
#include "engine/render/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace lineup {

namespace {

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser
{
	void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp: the calls that can jump live in these functions, which hold no
// C++ object that the jump would skip or leave clobbered. Each returns false after an error.

bool WriteImage(png_structp png, png_infop info, std::FILE* f, const Image& image, uint8_t* row)
{
	// setjmp returns 0 when it is set up; a libpng error comes back here with a nonzero value, and
	// the caller then frees the structs.
	if (setjmp(png_jmpbuf(png)))
		return false;
	png_init_io(png, f);
	png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int y = 0; y < image.height; ++y)
	{
		// Widening y first makes the whole product size_t, so it does not overflow int on large
		// images.
		const uint8_t* src = &image.rgba[static_cast<size_t>(y) * image.width * 4];
		for (int x = 0; x < image.width; ++x)
		{
			// Pixel 2 is copied from source bytes 8 to 10 to row bytes 6 to 8; alpha at byte 11 is
			// left out.
			row[x * 3 + 0] = src[x * 4 + 0];
			row[x * 3 + 1] = src[x * 4 + 1];
			row[x * 3 + 2] = src[x * 4 + 2];
		}
		png_write_row(png, row);
	}
	png_write_end(png, nullptr);
	return true;
}

/// Reads the header after the 8 signature bytes and sets the RGBA 8-bit output.
bool ReadHeader(png_structp png, png_infop info, std::FILE* f, png_uint_32& width, png_uint_32& height)
{
	if (setjmp(png_jmpbuf(png)))
		return false;
	png_init_io(png, f);
	// ReadPng has already consumed the signature; without this call libpng would look for it
	// again.
	png_set_sig_bytes(png, 8);
	png_read_info(png, info);
	// Expanding turns palettes into RGB, small grey depths into 8 bits and transparency chunks
	// into alpha.
	png_set_expand(png);
	png_set_strip_16(png);
	png_set_gray_to_rgb(png);
	// Opaque alpha goes only to images that still have none, so each pixel ends up with the 4
	// bytes that ReadPng's stride counts on.
	png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
	// Applies the transformations to the row layout, so it comes after them and before the first
	// row is read.
	png_read_update_info(png, info);
	width = png_get_image_width(png, info);
	height = png_get_image_height(png, info);
	return true;
}

bool ReadPixels(png_structp png, uint8_t* pixels, size_t stride, png_uint_32 height)
{
	if (setjmp(png_jmpbuf(png)))
		return false;
	for (png_uint_32 y = 0; y < height; ++y)
		png_read_row(png, pixels + static_cast<size_t>(y) * stride, nullptr);
	png_read_end(png, nullptr);
	return true;
}

} // namespace

bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error)
{
	if (image.Empty())
	{
		error = "empty image";
		return false;
	}
	FilePtr f(std::fopen(file.c_str(), "wb"));
	if (f == nullptr)
	{
		error = "cannot write " + file.string();
		return false;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	// info is null if either creation failed, so the one test below covers both.
	png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
	if (info == nullptr)
	{
		png_destroy_write_struct(&png, nullptr);
		error = "libpng could not start";
		return false;
	}
	// The buffer lives here rather than in WriteImage, because a jump out of that function would
	// skip the vector's destructor.
	std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
	const bool written = WriteImage(png, info, f.get(), image, row.data());
	png_destroy_write_struct(&png, &info);
	if (!written)
	{
		error = "libpng failed writing " + file.string();
		return false;
	}
	// stdio may still hold the last bytes. Flushing here lets a full disk be reported, whereas the
	// closer ignores fclose's result.
	if (std::fflush(f.get()) != 0)
	{
		error = "cannot write " + file.string();
		return false;
	}
	return true;
}

std::optional<Image> ReadPng(const std::filesystem::path& file, std::string& error)
{
	FilePtr f(std::fopen(file.c_str(), "rb"));
	if (f == nullptr)
	{
		error = "cannot read " + file.string();
		return std::nullopt;
	}
	png_byte header[8] = {};
	if (std::fread(header, 1, 8, f.get()) != 8 || png_sig_cmp(header, 0, 8) != 0)
	{
		error = file.string() + " is not a PNG file";
		return std::nullopt;
	}
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
	if (info == nullptr)
	{
		png_destroy_read_struct(&png, nullptr, nullptr);
		error = "libpng could not start";
		return std::nullopt;
	}
	// The size first, then the pixels: libpng's errors jump out of either.
	png_uint_32 width = 0;
	png_uint_32 height = 0;
	if (!ReadHeader(png, info, f.get(), width, height))
	{
		png_destroy_read_struct(&png, &info, nullptr);
		error = "libpng failed reading " + file.string();
		return std::nullopt;
	}
	// Allocated between the two helpers: the size is known only after the header, and no jump
	// crosses this object.
	Image image(static_cast<int>(width), static_cast<int>(height));
	const bool read = ReadPixels(png, image.rgba.data(), static_cast<size_t>(width) * 4, height);
	png_destroy_read_struct(&png, &info, nullptr);
	if (!read)
	{
		error = "libpng failed reading " + file.string();
		return std::nullopt;
	}
	return image;
}

} // namespace lineup

#include "engine/render/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace lineup {

namespace {

struct FileCloser
{
	void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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
	png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
	if (info == nullptr)
	{
		png_destroy_write_struct(&png, nullptr);
		error = "libpng could not start";
		return false;
	}
	std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_write_struct(&png, &info);
		error = "libpng failed writing " + file.string();
		return false;
	}
	png_init_io(png, f.get());
	png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
		PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int y = 0; y < image.height; ++y)
	{
		const uint8_t* src = &image.rgba[static_cast<size_t>(y) * image.width * 4];
		for (int x = 0; x < image.width; ++x)
		{
			row[x * 3 + 0] = src[x * 4 + 0];
			row[x * 3 + 1] = src[x * 4 + 1];
			row[x * 3 + 2] = src[x * 4 + 2];
		}
		png_write_row(png, row.data());
	}
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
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
	Image image;
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_read_struct(&png, &info, nullptr);
		error = "libpng failed reading " + file.string();
		return std::nullopt;
	}
	png_init_io(png, f.get());
	png_set_sig_bytes(png, 8);
	png_read_info(png, info);
	png_set_expand(png);
	png_set_strip_16(png);
	png_set_gray_to_rgb(png);
	png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
	png_read_update_info(png, info);
	image = Image(static_cast<int>(png_get_image_width(png, info)), static_cast<int>(png_get_image_height(png, info)));
	for (int y = 0; y < image.height; ++y)
		png_read_row(png, &image.rgba[static_cast<size_t>(y) * image.width * 4], nullptr);
	png_read_end(png, nullptr);
	png_destroy_read_struct(&png, &info, nullptr);
	return image;
}

} // namespace lineup

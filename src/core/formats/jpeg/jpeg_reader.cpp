#include "core/formats/jpeg/jpeg_reader.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "core/io/file_io.h"

namespace tervio {

namespace {

// Everything the decode keeps across a long jump lives here, outside the jumping frame:
// the frame that calls setjmp holds only plain data, so leaving it by longjmp skips no
// destructor.
struct DecodeJob {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  int32_t NeedW = 0, NeedH = 0;
  const JpegLimits* Limits = nullptr;
  JpegReadResult* Out = nullptr;
  char Message[JMSG_LENGTH_MAX + 64] = {};
};

struct ErrorManager {
  jpeg_error_mgr Base;  // first, so libjpeg's pointer is ours
  std::jmp_buf Jump;
  DecodeJob* Job;
};

struct ProgressMonitor {
  jpeg_progress_mgr Base;
  DecodeJob* Job;
  ErrorManager* Errors;
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(errors->Jump, 1);
}

// libjpeg's fatal errors: keep the text and leave the decode (never exit()).
[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  std::snprintf(errors->Job->Message, sizeof errors->Job->Message, "%s", text);
  JumpOut(cinfo);
}

// Warnings: a file or a data segment that ends before the picture does is refused (libjpeg
// would fill the rest with grey); other warnings (stray bytes between markers) are
// tolerated, unshown.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
    std::snprintf(errors->Job->Message, sizeof errors->Job->Message,
                  "the file ends before the picture does");
    JumpOut(cinfo);
  }
  if (cinfo->err->msg_code == JWRN_HIT_MARKER) {
    std::snprintf(errors->Job->Message, sizeof errors->Job->Message,
                  "the picture data is damaged (it ends early)");
    JumpOut(cinfo);
  }
  ++cinfo->err->num_warnings;
}

void OnProgress(j_common_ptr cinfo) {
  auto* monitor = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->progressive_mode && d->input_scan_number > monitor->Job->Limits->MaxScans) {
    std::snprintf(monitor->Job->Message, sizeof monitor->Job->Message,
                  "too many progressive scans (more than %d)", monitor->Job->Limits->MaxScans);
    JumpOut(cinfo);
  }
}

// Sizes the output picture; false (with a reason) when it is refused or memory runs out.
bool AllocatePicture(DecodeJob& job, int32_t width, int32_t height) {
  const int64_t pixels = int64_t{width} * height;
  if (width <= 0 || height <= 0 || pixels > job.Limits->MaxDecodedPixels) {
    std::snprintf(job.Message, sizeof job.Message, "the picture is too large (%d x %d pixels)",
                  width, height);
    return false;
  }
  try {
    job.Out->Image.Pixels.resize(static_cast<size_t>(pixels) * 3);
  } catch (const std::bad_alloc&) {
    std::snprintf(job.Message, sizeof job.Message, "not enough memory for %d x %d pixels", width,
                  height);
    return false;
  }
  job.Out->Image.Width = width;
  job.Out->Image.Height = height;
  return true;
}

// The decode proper, C style: the frame holds only libjpeg's plain structures, so a long
// jump from an error out of libjpeg back to setjmp is well defined. Returns true when the
// picture is complete.
bool RunDecode(DecodeJob& job) {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  ProgressMonitor progress;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&errors.Base);
  errors.Base.error_exit = OnError;
  errors.Base.emit_message = OnMessage;
  errors.Job = &job;
  if (setjmp(errors.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.Base.progress_monitor = OnProgress;
  progress.Job = &job;
  progress.Errors = &errors;
  cinfo.progress = &progress.Base;
  cinfo.mem->max_memory_to_use = static_cast<long>(job.Limits->MaxWorkMemory);
  jpeg_mem_src(&cinfo, job.Data, static_cast<unsigned long>(job.Size));
  jpeg_read_header(&cinfo, TRUE);
  job.Out->SourceWidth = static_cast<int32_t>(cinfo.image_width);
  job.Out->SourceHeight = static_cast<int32_t>(cinfo.image_height);
  if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > job.Limits->MaxSourcePixels) {
    std::snprintf(job.Message, sizeof job.Message, "the picture is too large (%u x %u pixels)",
                  cinfo.image_width, cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const int32_t scale =
      ChooseJpegScale(job.Out->SourceWidth, job.Out->SourceHeight, job.NeedW, job.NeedH);
  job.Out->ScaleEighths = scale;
  cinfo.scale_num = static_cast<unsigned int>(scale);
  cinfo.scale_denom = 8;
  cinfo.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&cinfo);
  if (!AllocatePicture(job, static_cast<int32_t>(cinfo.output_width),
                       static_cast<int32_t>(cinfo.output_height))) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3 ||
      static_cast<int32_t>(cinfo.output_width) != job.Out->Image.Width ||
      static_cast<int32_t>(cinfo.output_height) != job.Out->Image.Height) {
    std::snprintf(job.Message, sizeof job.Message, "unexpected decoded size");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(job.Out->Image.Width) * 3;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = job.Out->Image.Pixels.data() + rowBytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

int32_t ChooseJpegScale(int32_t width, int32_t height, int32_t needW, int32_t needH) {
  if (width <= 0 || height <= 0 || (needW <= 0 && needH <= 0)) return 8;
  for (int32_t n = 1; n < 8; ++n) {
    const int64_t w = (int64_t{width} * n + 7) / 8, h = (int64_t{height} * n + 7) / 8;
    if ((needW > 0 && w >= needW) || (needH > 0 && h >= needH)) return n;
  }
  return 8;
}

JpegReadResult DecodeJpeg(std::span<const uint8_t> bytes, int32_t needW, int32_t needH,
                          const JpegLimits& limits) {
  JpegReadResult result;
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    result.Failure = Error::Fail("not a JPEG file");
    return result;
  }
  DecodeJob job;
  job.Data = bytes.data();
  job.Size = bytes.size();
  job.NeedW = needW;
  job.NeedH = needH;
  job.Limits = &limits;
  job.Out = &result;
  if (!RunDecode(job)) {
    result.Image = RgbImage{};
    result.Failure = Error::Fail(job.Message[0] ? job.Message : "cannot decode the picture");
  }
  return result;
}

JpegReadResult ReadJpegFile(const std::string& path, int32_t needW, int32_t needH,
                            const JpegLimits& limits) {
  FileBytes bytes;
  if (Error e = ReadWholeFile(path, bytes, kNoSizeLimit); e.Failed()) {
    JpegReadResult result;
    result.Failure = e;
    return result;
  }
  return DecodeJpeg(bytes.Bytes(), needW, needH, limits);
}

}  // namespace tervio

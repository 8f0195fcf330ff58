// The picture dispatch: everything shown in graphics goes through here.
//
// ShowGif is self-contained: the picture, its stream and the graphics driver
// live only for the call, and it returns in the start-up text mode. The
// caller puts its own text screen back.
#include "picture/picture.h"

namespace vlma1 {

void ShowGif(std::int16_t mode, std::int32_t offset, const std::string& fileName) {
  HeapBox<GifPicture> picture(GifPicture::kChargeBytes, "ShowGif");
  picture->Open(fileName, offset);
  picture->Mode = mode;
  picture->Display();
  picture->Close();
}

}  // namespace vlma1

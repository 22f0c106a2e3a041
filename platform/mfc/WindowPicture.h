// Saves a picture of a window as a PNG file, so that a person can look at a dialog.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "AfxTypes.h"

// The window with its frame and children; false and a reason on failure.
bool afxSaveWindowPicture(HWND hWnd, const wchar_t* path, std::wstring* error);
// The same picture as 8-bit RGB rows, top down; outputs written only on success.
bool afxCaptureWindow(HWND hWnd, int* width, int* height, std::vector<std::uint8_t>* rgb,
                      std::wstring* error);
// What the screen shows in the window's rectangle, whatever covers it: for checking that a
// picture holds what a person sees.
bool afxCaptureWindowFromScreen(HWND hWnd, int* width, int* height, std::vector<std::uint8_t>* rgb,
                                std::wstring* error);
// An 8-bit RGB PNG (rows top down, 3 bytes a pixel) in stored deflate blocks.
std::vector<std::uint8_t> afxEncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

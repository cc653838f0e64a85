#ifndef ARCHIVED_BITMAP_H
#define ARCHIVED_BITMAP_H

class BBitmap;

// A new bitmap from the archived bitmap resource ("BBMP") of that name in the
// application's own resources; NULL when there is none or it does not make
// a valid bitmap. The caller owns the bitmap.
BBitmap* load_archived_bitmap(const char* name);

#endif // ARCHIVED_BITMAP_H

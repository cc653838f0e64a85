// A Deskbar add-on as the platform's are written: a shared object that
// exports instantiate_deskbar_item(), whose view fills itself with one colour.
#include <View.h>

class TrayLight : public BView {
public:
	TrayLight() : BView(BRect(0, 0, 23, 15), "TrayLight", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(0, 200, 80);
	}
};

extern "C" _EXPORT BView* instantiate_deskbar_item()
{
	return new TrayLight;
}

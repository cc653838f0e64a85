#ifndef _INTERFACE_KIT_H
#define _INTERFACE_KIT_H

// Every header of the kit that this layer carries.
#include <Alert.h>
#include <Bitmap.h>
#include <Box.h>
#include <Button.h>
#include <Control.h>
#include <Deskbar.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <ListItem.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Point.h>
#include <PopUpMenu.h>
#include <Rect.h>
#include <Screen.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Shelf.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#endif // _INTERFACE_KIT_H

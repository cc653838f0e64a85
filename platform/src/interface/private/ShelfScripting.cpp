#include "interface/private/ShelfScripting.h"

#include <AppDefs.h>
#include <Handler.h>
#include <Message.h>
#include <PropertyInfo.h>
#include <Rect.h>

#include "app/private/SuiteInfo.h"
#include "interface/private/ShelfStore.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace BPrivate {

const char kShelfSuite[] = "suite/vnd.Be-shelf";
const char kReplicantSuite[] = "suite/vnd.Be-replicant";

namespace {

const char kReplicantProperty[] = "Replicant";

const char* form_name(int32 form)
{
	switch (form) {
	case B_DIRECT_SPECIFIER:
		return "direct";
	case B_INDEX_SPECIFIER:
		return "index";
	case B_REVERSE_INDEX_SPECIFIER:
		return "reverse index";
	case B_RANGE_SPECIFIER:
		return "range";
	case B_REVERSE_RANGE_SPECIFIER:
		return "reverse range";
	case B_NAME_SPECIFIER:
		return "name";
	case B_ID_SPECIFIER:
		return "id";
	default:
		return "unknown";
	}
}

std::string command_name(uint32 what)
{
	switch (what) {
	case B_GET_PROPERTY:
		return "get";
	case B_SET_PROPERTY:
		return "set";
	case B_CREATE_PROPERTY:
		return "create";
	case B_DELETE_PROPERTY:
		return "delete";
	case B_COUNT_PROPERTIES:
		return "count";
	case B_EXECUTE_PROPERTY:
		return "execute";
	case B_GET_SUPPORTED_SUITES:
		return "getsuites";
	default: {
		char code[16];
		snprintf(code, sizeof(code), "0x%08x", (unsigned)what);
		return code;
	}
	}
}

const char* describe(status_t status)
{
	switch (status) {
	case B_BAD_VALUE:
		return "it is not a replicant archive";
	case B_NOT_ALLOWED:
		return "this shelf does not accept it";
	case B_BAD_INDEX:
		return "there is no such replicant";
	case B_NO_MEMORY:
		return "out of memory";
	case B_ERROR:
		return "the shelf has given out all its ids";
	default:
		return "the shelf file cannot be written";
	}
}

void make_reply(BMessage* reply)
{
	reply->MakeEmpty();
	reply->what = B_REPLY;
	reply->AddInt32("error", B_OK);
}

void bad_syntax(BMessage* reply, const std::string& text)
{
	make_not_understood(reply, B_BAD_SCRIPT_SYNTAX, text.c_str());
}

// Finds the replicant a specifier names. False, with the reply made, when
// there is none or the specifier cannot name one.
bool find_replicant(const ShelfStore& store, const BMessage& specifier, int32 form, int32* index,
                    BMessage* reply)
{
	int32 count = store.CountReplicants();
	switch (form) {
	case B_INDEX_SPECIFIER:
	case B_REVERSE_INDEX_SPECIFIER: {
		int32 value = 0;
		if (specifier.FindInt32("index", &value) != B_OK) {
			bad_syntax(reply, std::string("the ") + form_name(form) +
			                      " specifier of \"Replicant\" has no int32 \"index\"");
			return false;
		}
		int32 at = form == B_INDEX_SPECIFIER ? value : count - value;
		if (at < 0 || at >= count) {
			std::string text = std::string("no replicant at ") + form_name(form) + " " +
			                   std::to_string(value) + ": the shelf holds " + std::to_string(count);
			make_not_understood(reply, B_BAD_INDEX, text.c_str());
			return false;
		}
		*index = at;
		return true;
	}
	case B_NAME_SPECIFIER: {
		const char* name = NULL;
		if (specifier.FindString("name", &name) != B_OK) {
			bad_syntax(reply, "the name specifier of \"Replicant\" has no string \"name\"");
			return false;
		}
		int32 at = store.IndexOfName(name);
		if (at < 0) {
			std::string text = std::string("no replicant named \"") + name + "\"";
			make_not_understood(reply, B_BAD_INDEX, text.c_str());
			return false;
		}
		*index = at;
		return true;
	}
	case B_ID_SPECIFIER: {
		int32 id = 0;
		if (specifier.FindInt32("id", &id) != B_OK) {
			bad_syntax(reply, "the id specifier of \"Replicant\" has no int32 \"id\"");
			return false;
		}
		int32 at = id < 0 ? -1 : store.IndexOfId((uint32)id);
		if (at < 0) {
			std::string text = "no replicant with id " + std::to_string(id);
			make_not_understood(reply, B_BAD_INDEX, text.c_str());
			return false;
		}
		*index = at;
		return true;
	}
	default:
		bad_syntax(reply, std::string("\"Replicant\" cannot be given by a ") + form_name(form) +
		                      " specifier here");
		return false;
	}
}

// What a replicant answers below "Replicant", as the platform publishes it.
property_info sReplicantProperties[] = {
    {"ID",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "The replicant's id on its shelf.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Name",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "The name of the replicant's view.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {"Signature",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "The signature of the application that provides the replicant.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {"Suites",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "The replicant's suites.",
     0,
     {B_PROPERTY_INFO_TYPE},
     {},
     {}},
    {"View",
     {0},
     {B_DIRECT_SPECIFIER, 0},
     "Directs the scripting message to the replicant's view.",
     0,
     {},
     {},
     {}},
    {}};

void answer_suites(BMessage* reply)
{
	make_reply(reply);
	add_suite(reply, kReplicantSuite, sReplicantProperties);
	// A replicant is a handler too: that suite, with its own table, follows.
	BHandler handler;
	handler.GetSupportedSuites(reply);
}

// Where a replicant goes when the request does not say: where its archived
// frame puts it.
BPoint archived_location(const BMessage& archive)
{
	BRect frame;
	if (archive.FindRect("_frame", &frame) == B_OK)
		return frame.LeftTop();
	return BPoint(0, 0);
}

void decide_drop(BMessage* request, ShelfRequest* decision, BMessage* reply)
{
	decision->wantsReply = request->IsSourceWaiting();
	decision->archive = *request;
	// A message that found the shelf through specifiers still carries them.
	decision->archive.RemoveName("specifiers");
	if (!is_replicant_archive(decision->archive)) {
		decision->kind = ShelfRequest::kAnswered;
		make_not_understood(
		    reply, B_BAD_VALUE,
		    "the dropped message is not a replicant archive: it names no \"class\"");
		return;
	}
	BPoint location;
	if (request->FindPoint("location", &location) != B_OK)
		location = archived_location(decision->archive);
	decision->location = location;
	decision->kind = ShelfRequest::kAdd;
}

void decide_create(BMessage* request, int32 form, ShelfRequest* decision, BMessage* reply)
{
	decision->kind = ShelfRequest::kAnswered;
	if (form != B_DIRECT_SPECIFIER) {
		bad_syntax(reply, std::string("create takes \"Replicant\" as a direct specifier, not ") +
		                      form_name(form));
		return;
	}
	type_code type = 0;
	int32 count = 0;
	if (request->GetInfo("data", &type, &count) != B_OK) {
		make_not_understood(
		    reply, B_BAD_VALUE,
		    "create Replicant needs the replicant's archive in the message \"data\"");
		return;
	}
	if (type != B_MESSAGE_TYPE || request->FindMessage("data", &decision->archive) != B_OK) {
		make_not_understood(reply, B_BAD_VALUE,
		                    "\"data\" must be a message: the replicant's archive");
		return;
	}
	if (!is_replicant_archive(decision->archive)) {
		make_not_understood(reply, B_BAD_VALUE,
		                    "\"data\" is not a replicant archive: it names no \"class\"");
		return;
	}
	BPoint location;
	if (request->GetInfo("location", &type, &count) == B_OK) {
		if (request->FindPoint("location", &location) != B_OK) {
			make_not_understood(reply, B_BAD_VALUE, "\"location\" must be a BPoint");
			return;
		}
	} else
		location = archived_location(decision->archive);
	decision->location = location;
	decision->kind = ShelfRequest::kAdd;
}

void decide_leaf(const ShelfStore& store, BMessage* request, const BMessage& specifier, int32 form,
                 ShelfRequest* decision, BMessage* reply)
{
	decision->kind = ShelfRequest::kAnswered;
	switch (request->what) {
	case B_COUNT_PROPERTIES:
		if (form != B_DIRECT_SPECIFIER) {
			bad_syntax(reply, std::string("count takes \"Replicant\" as a direct specifier, not ") +
			                      form_name(form));
			return;
		}
		make_reply(reply);
		reply->AddInt32("result", store.CountReplicants());
		return;

	case B_CREATE_PROPERTY:
		decide_create(request, form, decision, reply);
		return;

	case B_GET_PROPERTY:
	case B_DELETE_PROPERTY:
	case B_GET_SUPPORTED_SUITES: {
		int32 index = -1;
		if (!find_replicant(store, specifier, form, &index, reply))
			return;
		if (request->what == B_GET_SUPPORTED_SUITES) {
			answer_suites(reply);
			return;
		}
		if (request->what == B_DELETE_PROPERTY) {
			decision->kind = ShelfRequest::kDelete;
			decision->index = index;
			return;
		}
		make_reply(reply);
		reply->AddMessage("result", &store.ReplicantAt(index)->archive);
		return;
	}

	default:
		bad_syntax(reply, "\"Replicant\" does not support " + command_name(request->what));
		return;
	}
}

void decide_below(const ShelfStore& store, BMessage* request, int32 current,
                  const BMessage& specifier, int32 form, BMessage* reply)
{
	int32 index = -1;
	if (!find_replicant(store, specifier, form, &index, reply))
		return;
	const ShelfStore::Replicant* replicant = store.ReplicantAt(index);

	BMessage below;
	const char* property = NULL;
	if (request->FindMessage("specifiers", current - 1, &below) != B_OK ||
	    below.FindString("property", &property) != B_OK) {
		bad_syntax(reply, "the specifier below \"Replicant\" cannot be read");
		return;
	}
	int32 belowForm = (int32)below.what;
	std::string name(property);

	// A replicant with a view is given the request before it gets here.
	if (name == "View") {
		std::string text = "replicant " + std::to_string(replicant->id) +
		                   " has no view: it is a zombie, its class could not be loaded";
		make_not_understood(reply, B_NAME_NOT_FOUND, text.c_str());
		return;
	}
	bool known = name == "ID" || name == "Name" || name == "Signature" || name == "Suites";
	if (!known) {
		bad_syntax(reply, "a replicant has no property \"" + name + "\"");
		return;
	}
	if (current - 1 > 0) {
		bad_syntax(reply, "nothing lies below the property \"" + name + "\" of a replicant");
		return;
	}
	if (request->what != B_GET_PROPERTY) {
		bad_syntax(reply,
		           "the property \"" + name + "\" does not support " + command_name(request->what));
		return;
	}
	if (belowForm != B_DIRECT_SPECIFIER) {
		bad_syntax(reply, "the property \"" + name + "\" takes a direct specifier, not " +
		                      form_name(belowForm));
		return;
	}

	if (name == "Suites") {
		answer_suites(reply);
		return;
	}
	if (name == "ID") {
		make_reply(reply);
		reply->AddInt32("result", (int32)replicant->id);
		return;
	}
	const char* value = NULL;
	if (name == "Name") {
		// An archive without a name stands for a view that has none.
		if (replicant->archive.FindString("_name", &value) != B_OK)
			value = "";
		make_reply(reply);
		reply->AddString("result", value);
		return;
	}
	if (replicant->archive.FindString("add_on", &value) != B_OK) {
		std::string text = "replicant " + std::to_string(replicant->id) +
		                   " does not say which application provides it (no \"add_on\")";
		make_not_understood(reply, B_NAME_NOT_FOUND, text.c_str());
		return;
	}
	make_reply(reply);
	reply->AddString("result", value);
}

} // namespace

int32 find_replicant_index(const ShelfStore& store, const BMessage& specifier, int32 form)
{
	BMessage ignored;
	int32 index = -1;
	if (!find_replicant(store, specifier, form, &index, &ignored))
		return -1;
	return index;
}

void decide_shelf_request(const ShelfStore& store, BMessage* request, ShelfRequest* decision,
                          BMessage* reply)
{
	decision->kind = ShelfRequest::kNotForShelf;
	decision->wantsReply = true;
	decision->index = -1;

	int32 current = -1;
	BMessage specifier;
	int32 form = 0;
	const char* property = NULL;
	status_t status = request->GetCurrentSpecifier(&current, &specifier, &form, &property);
	if (current < 0) {
		if (request->what == B_ARCHIVED_OBJECT)
			decide_drop(request, decision, reply);
		return;
	}
	if (status != B_OK || property == NULL || strcmp(property, kReplicantProperty) != 0)
		return;

	if (current == 0)
		decide_leaf(store, request, specifier, form, decision, reply);
	else {
		decision->kind = ShelfRequest::kAnswered;
		decide_below(store, request, current, specifier, form, reply);
	}
}

void answer_shelf_change(const ShelfRequest& decision, status_t status, uint32 id, BMessage* reply)
{
	if (status != B_OK) {
		std::string text = decision.kind == ShelfRequest::kAdd ? "cannot add the replicant: "
		                                                       : "cannot delete the replicant: ";
		text += describe(status);
		make_not_understood(reply, status, text.c_str());
		return;
	}
	make_reply(reply);
	if (decision.kind == ShelfRequest::kAdd)
		reply->AddInt32("id", (int32)id);
}

} // namespace BPrivate

#include "ScriptedShelf.h"

#include <AppDefs.h>

#include <algorithm>

namespace {

struct Target {
	bool found = false;
	bool byIndex = false;
	int32 value = -1;
	std::string property;
};

// The replicant the request is about and the property asked of it, read
// from the whole specifier stack, whatever the looper already popped.
Target parse(const BMessage& request)
{
	Target target;
	BMessage specifier;
	for (int32 i = 0; request.FindMessage("specifiers", i, &specifier) == B_OK; i++) {
		const char* property = NULL;
		specifier.FindString("property", &property);
		if (property == NULL)
			continue;
		if (std::string(property) == "Replicant") {
			target.found = true;
			target.byIndex = specifier.what == B_INDEX_SPECIFIER;
			specifier.FindInt32(target.byIndex ? "index" : "id", &target.value);
		} else if (i == 0) {
			// The property asked for is the innermost specifier.
			target.property = property;
		}
	}
	return target;
}

} // namespace

ScriptedShelf::ScriptedShelf() : BHandler("scripted shelf") {}

void ScriptedShelf::SetReplicants(const std::vector<Replicant>& replicants)
{
	std::lock_guard<std::mutex> lock(fLock);
	fReplicants = replicants;
}

void ScriptedShelf::SetFaults(const Faults& faults)
{
	std::lock_guard<std::mutex> lock(fLock);
	fFaults = faults;
}

BHandler* ScriptedShelf::ResolveSpecifier(BMessage* message, int32 /*index*/,
                                          BMessage* /*specifier*/, int32 /*form*/,
                                          const char* /*property*/)
{
	// Everything is answered here, from the whole stack.
	message->PopSpecifier();
	return this;
}

void ScriptedShelf::MessageReceived(BMessage* message)
{
	if (message->what != B_GET_PROPERTY && message->what != B_DELETE_PROPERTY) {
		BHandler::MessageReceived(message);
		return;
	}

	std::lock_guard<std::mutex> lock(fLock);
	if (!fFaults.endless)
		fRequests.push_back(*message);
	Target target = parse(*message);

	if (target.property == "Messenger") {
		BMessage reply(B_REPLY);
		if (!fFaults.messengerWithoutResult)
			reply.AddMessenger("result", BMessenger(this));
		reply.AddInt32("error", B_OK);
		message->SendReply(&reply);
		return;
	}

	const Replicant* replicant = NULL;
	Replicant endless = {target.byIndex ? std::min(target.value + 1, 100) : target.value, "endless",
	                     NULL};
	if (fFaults.endless) {
		if (endless.id >= 1)
			replicant = &endless;
	} else if (target.byIndex) {
		if (target.value >= 0 && target.value < (int32)fReplicants.size() &&
		    target.value != fFaults.idGapAt)
			replicant = &fReplicants[target.value];
	} else {
		for (const Replicant& candidate : fReplicants) {
			if (candidate.id == target.value)
				replicant = &candidate;
		}
	}

	BMessage reply(B_REPLY);
	if (message->what == B_DELETE_PROPERTY) {
		if (!fFaults.deleteWithoutError)
			reply.AddInt32("error", replicant != NULL ? B_OK : B_BAD_INDEX);
	} else if (replicant == NULL) {
		reply.what = B_MESSAGE_NOT_UNDERSTOOD;
		reply.AddInt32("error", B_BAD_INDEX);
	} else if (target.property == "ID") {
		reply.AddInt32("result", replicant->id);
		reply.AddInt32("error", fFaults.idError);
	} else if (target.property == "Name") {
		if (!fFaults.nameWithoutError)
			reply.AddInt32("error", fFaults.nameError);
		if (!fFaults.nameWithoutResult && replicant->name != NULL)
			reply.AddString("result", replicant->name);
	} else if (target.property.empty()) {
		if (!fFaults.archiveWithoutError)
			reply.AddInt32("error", fFaults.archiveError);
		if (fFaults.archiveError == B_OK && !fFaults.archiveWithoutResult) {
			BMessage archive(B_ARCHIVED_OBJECT);
			archive.AddString("class", "BView");
			if (!fFaults.archiveWithoutAddOn && replicant->signature != NULL)
				archive.AddString("add_on", replicant->signature);
			reply.AddMessage("result", &archive);
		}
	} else {
		reply.what = B_MESSAGE_NOT_UNDERSTOOD;
		reply.AddInt32("error", B_BAD_SCRIPT_SYNTAX);
	}
	message->SendReply(&reply);
}

std::vector<BMessage> ScriptedShelf::Requests()
{
	std::lock_guard<std::mutex> lock(fLock);
	return fRequests;
}

void ScriptedShelf::ClearRequests()
{
	std::lock_guard<std::mutex> lock(fLock);
	fRequests.clear();
}

ScriptedShelfLooper::ScriptedShelfLooper()
{
	fLooper = new BLooper("scripted shelf looper");
	fShelf = new ScriptedShelf();
	fLooper->AddHandler(fShelf);
	fLooper->Run();
}

ScriptedShelfLooper::~ScriptedShelfLooper()
{
	fLooper->Lock();
	fLooper->RemoveHandler(fShelf);
	fLooper->Quit();
	delete fShelf;
}

BMessenger ScriptedShelfLooper::Messenger() const
{
	return BMessenger(fShelf, fLooper);
}

std::vector<std::string> describe_specifiers(const BMessage& request)
{
	std::vector<std::string> result;
	BMessage specifier;
	for (int32 i = 0; request.FindMessage("specifiers", i, &specifier) == B_OK; i++) {
		const char* property = "";
		specifier.FindString("property", &property);
		std::string text = property;
		switch (specifier.what) {
		case B_DIRECT_SPECIFIER:
			text += " direct";
			break;
		case B_INDEX_SPECIFIER:
			text += " index " + std::to_string(specifier.FindInt32("index"));
			break;
		case B_ID_SPECIFIER:
			text += " id " + std::to_string(specifier.FindInt32("id"));
			break;
		case B_NAME_SPECIFIER:
			text += std::string(" name ") + specifier.FindString("name");
			break;
		default:
			text += " form " + std::to_string(specifier.what);
			break;
		}
		result.push_back(text);
	}
	return result;
}

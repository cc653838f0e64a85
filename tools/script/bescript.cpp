// bescript: sends one scripting request to a running application and
// prints the reply. The command line is the one the platform's classic
// scripting tool takes (see ScriptParser.h and --help).
//
// The exit status is 0 for an answer without error, 1 for an error (a
// failed send, a reply not understood, a non-zero "error"), 2 for bad usage
// or a command line that does not parse.
#include <Messenger.h>
#include <PropertyInfo.h>

#include "ReplyPrinter.h"
#include "ScriptParser.h"
#include "app/private/AppRoster.h"
#include "support/private/PathNames.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: bescript [-s] [-o] [--dump] <app> [let <specifier> do] <verb> [<specifier>\n"
    "                [of <specifier>]*] [to <value>] [with name=<value> [and name=<value>]*]\n"
    "Sends one scripting request to a running application and prints its reply.\n"
    "  <app>        team id, signature, or executable file name\n"
    "  <verb>       do, get, set, count, create, delete, getsuites, quit, save,\n"
    "               load <file>..., a 'what' constant, or a command name the\n"
    "               target's property info declares; any case\n"
    "  <specifier>  [the] Property [N | -N | [N] | [-N] | [N to M] | name | \"name\"]\n"
    "               N an index, -N a reverse index, [N to M] a range\n"
    "  <value>      \"text\", 12, 1.5, true, 'abcd', bool(v), int8(n), int16(n),\n"
    "               int32(n), float(x), double(x), BPoint(x,y), BRect(l,t,r,b),\n"
    "               rgb_color(r,g,b,a), file(path)\n"
    "  let S do     ask S for its messenger first, then send the request there\n"
    "  getsuites S  asks S for its suites (get Suites of S)\n"
    "  -o           print only the \"result\" field\n"
    "  -s           print nothing\n"
    "  --dump       write the request (after the let request, if any) to standard\n"
    "               output as flattened messages instead of sending it; <app> is\n"
    "               not looked up (msgdump -s reads them)\n"
    "  -h, --help   print this; --version prints the version\n"
    "bescript's own additions: Property id N (an id specifier), int64(n),\n"
    "string(text), @file (a flattened message read from a file), a bare word\n"
    "as a value (a string), integers past 32 bits (int64), execute for do.\n";

bool all_digits(const char* text)
{
	if (*text == '\0')
		return false;
	for (; *text != '\0'; text++) {
		if (!isdigit((unsigned char)*text))
			return false;
	}
	return true;
}

// The messenger to the application named on the command line.
BMessenger find_application(const char* app, std::string* error)
{
	status_t status;
	if (all_digits(app)) {
		BMessenger messenger(NULL, (team_id)atol(app), &status);
		if (!messenger.IsValid())
			*error = std::string("no application runs as team ") + app;
		return messenger;
	}
	if (strchr(app, '/') != NULL) {
		BMessenger messenger(app, -1, &status);
		if (!messenger.IsValid())
			*error = std::string("no application with signature ") + app + " is running";
		return messenger;
	}
	for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries()) {
		if (BPrivate::leaf_of(entry.path) == app) {
			BMessenger messenger(NULL, entry.team, &status);
			if (messenger.IsValid())
				return messenger;
		}
	}
	*error = std::string("no running application is called ") + app;
	return BMessenger();
}

bool write_flattened(const BMessage& message)
{
	const ssize_t size = message.FlattenedSize();
	if (size < 0)
		return false;
	std::vector<char> bytes((size_t)size);
	return message.Flatten(bytes.data(), size) == B_OK &&
	       fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

// A verb that names a command the target declares in its property info:
// the value of that value_info.
bool resolve_verb(BMessenger& target, BMessage* request, const std::string& verb)
{
	BMessage ask(B_GET_SUPPORTED_SUITES);
	if (request->HasSpecifiers()) {
		ask.what = B_GET_PROPERTY;
		ask.AddSpecifier("Suites");
		BMessage specifier;
		for (int32 i = 0; request->FindMessage("specifiers", i, &specifier) == B_OK; i++)
			ask.AddSpecifier(&specifier);
	}
	BMessage suites;
	if (target.SendMessage(&ask, &suites) != B_OK)
		return false;
	const void* data = NULL;
	ssize_t size = 0;
	for (int32 i = 0; suites.FindData("messages", B_PROPERTY_INFO_TYPE, i, &data, &size) == B_OK;
	     i++) {
		BPropertyInfo info;
		if (info.Unflatten(B_PROPERTY_INFO_TYPE, data, size) != B_OK)
			continue;
		const value_info* values = info.Values();
		for (int32 j = 0; values != NULL && j < info.CountValues(); j++) {
			if (values[j].kind == B_COMMAND_KIND && values[j].name != NULL &&
			    strcasecmp(values[j].name, verb.c_str()) == 0) {
				request->what = values[j].value;
				return true;
			}
		}
	}
	return false;
}

} // namespace

int main(int argc, char** argv)
{
	bool silent = false;
	bool resultOnly = false;
	bool dump = false;
	int first = 1;
	for (; first < argc && argv[first][0] == '-' && !all_digits(argv[first] + 1); first++) {
		if (strcmp(argv[first], "-s") == 0)
			silent = true;
		else if (strcmp(argv[first], "-o") == 0)
			resultOnly = true;
		else if (strcmp(argv[first], "--dump") == 0)
			dump = true;
		else if (strcmp(argv[first], "-h") == 0 || strcmp(argv[first], "--help") == 0) {
			fputs(kUsage, stdout);
			return 0;
		} else if (strcmp(argv[first], "--version") == 0) {
			printf("bescript %s\n", KESTO_VERSION);
			return 0;
		} else {
			fprintf(stderr, "bescript: unknown option %s\n", argv[first]);
			fputs(kUsage, stderr);
			return 2;
		}
	}
	if (argc - first < 2) {
		fputs(kUsage, stderr);
		return 2;
	}
	const char* app = argv[first];
	std::vector<std::string> words(argv + first + 1, argv + argc);

	ScriptCommand command;
	std::string error;
	if (!parse_command(words, &command, &error)) {
		fprintf(stderr, "bescript: %s\n", error.c_str());
		return command.unreadableFile ? 1 : 2;
	}
	BMessage& request = command.request;

	if (dump) {
		if (!command.unresolvedVerb.empty()) {
			fprintf(stderr,
			        "bescript: unknown verb \"%s\" (a command from a target's property info "
			        "needs the target)\n",
			        command.unresolvedVerb.c_str());
			return 2;
		}
		if ((command.hasLet && !write_flattened(command.let)) || !write_flattened(request) ||
		    fflush(stdout) != 0) {
			fprintf(stderr, "bescript: cannot write the request\n");
			return 1;
		}
		return 0;
	}

	BMessenger messenger = find_application(app, &error);
	if (!messenger.IsValid()) {
		fprintf(stderr, "bescript: %s\n", error.c_str());
		return 1;
	}
	status_t status = B_OK;
	if (command.hasLet) {
		BMessage answer;
		status = messenger.SendMessage(&command.let, &answer);
		if (status != B_OK) {
			fprintf(stderr, "bescript: cannot send to %s: %s\n", app, status_name(status).c_str());
			return 1;
		}
		BMessenger object;
		if (answer.FindMessenger("result", &object) != B_OK || !object.IsValid()) {
			const char* text = answer.FindString("message");
			fprintf(stderr, "bescript: let: the object gave no messenger%s%s\n",
			        text != NULL ? ": " : "", text != NULL ? text : "");
			return 1;
		}
		messenger = object;
	}
	if (!command.unresolvedVerb.empty() &&
	    !resolve_verb(messenger, &request, command.unresolvedVerb)) {
		fprintf(stderr,
		        "bescript: unknown verb \"%s\" (neither a verb nor a command the target's "
		        "property info declares)\n",
		        command.unresolvedVerb.c_str());
		return 2;
	}

	BMessage reply;
	status = messenger.SendMessage(&request, &reply);
	if (status != B_OK) {
		fprintf(stderr, "bescript: cannot send to %s: %s\n", app, status_name(status).c_str());
		return 1;
	}

	int32 replyError = B_OK;
	bool hasError = reply.FindInt32("error", &replyError) == B_OK;
	bool failed = reply.what == B_MESSAGE_NOT_UNDERSTOOD || (hasError && replyError != B_OK) ||
	              reply.what == B_NO_REPLY;

	if (!silent) {
		if (reply.what == B_MESSAGE_NOT_UNDERSTOOD) {
			const char* text = reply.FindString("message");
			printf("%s (error 0x%08x)\n", text != NULL ? text : "not understood",
			       (unsigned)replyError);
		} else if (resultOnly) {
			print_bare(stdout, reply, "result");
		} else
			print_reply(stdout, reply);
	}
	return failed ? 1 : 0;
}

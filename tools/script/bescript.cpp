// bescript: sends one scripting request to a running application and
// prints the reply.
//
//   bescript [-s] [-o] <app> <verb> <specifier> [of <specifier>]* [to <value>]
//            [with name=<value> [and name=<value>]*]
//
// <app> is a team id, a signature, or the file name of a running
// application's executable. -o prints only the "result" field, -s nothing.
// The exit status is 0 for an answer without error, 1 for an error (a
// failed send, a reply not understood, a non-zero "error"), 2 for bad usage.
#include <Messenger.h>

#include "ReplyPrinter.h"
#include "ScriptParser.h"
#include "app/private/AppRoster.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

namespace {

void usage(FILE* out)
{
	fprintf(out,
	        "usage: bescript [-s] [-o] <app> <verb> <specifier> [of <specifier>]* [to <value>]\n"
	        "                [with name=<value> [and name=<value>]*]\n"
	        "  <app>        team id, signature, or executable file name\n"
	        "  <verb>       do (execute), get, set, count, create, delete, getsuites, quit\n"
	        "  <specifier>  Property | Property N | Property -N | Property [N to M]\n"
	        "               | Property name | Property \"name\" | Property id N\n"
	        "  <value>      12, 1.5, true, \"text\", BPoint(x,y), BRect(l,t,r,b), int8(n) ...\n"
	        "               @file: a flattened message read from the file\n"
	        "  -o           print only the \"result\" field\n"
	        "  -s           print nothing\n");
}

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
		size_t slash = entry.path.rfind('/');
		std::string leaf = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
		if (leaf == app) {
			BMessenger messenger(NULL, entry.team, &status);
			if (messenger.IsValid())
				return messenger;
		}
	}
	*error = std::string("no running application is called ") + app;
	return BMessenger();
}

} // namespace

int main(int argc, char** argv)
{
	bool silent = false;
	bool resultOnly = false;
	int first = 1;
	for (; first < argc && argv[first][0] == '-' && !all_digits(argv[first] + 1); first++) {
		if (strcmp(argv[first], "-s") == 0)
			silent = true;
		else if (strcmp(argv[first], "-o") == 0)
			resultOnly = true;
		else if (strcmp(argv[first], "-h") == 0 || strcmp(argv[first], "--help") == 0) {
			usage(stdout);
			return 0;
		} else {
			fprintf(stderr, "bescript: unknown option %s\n", argv[first]);
			usage(stderr);
			return 2;
		}
	}
	if (argc - first < 2) {
		usage(stderr);
		return 2;
	}
	const char* app = argv[first];
	std::vector<std::string> words(argv + first + 1, argv + argc);

	BMessage request;
	std::string error;
	if (!parse_request(words, &request, &error)) {
		fprintf(stderr, "bescript: %s\n", error.c_str());
		return 2;
	}

	BMessenger messenger = find_application(app, &error);
	if (!messenger.IsValid()) {
		fprintf(stderr, "bescript: %s\n", error.c_str());
		return 1;
	}

	BMessage reply;
	status_t status = messenger.SendMessage(&request, &reply);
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

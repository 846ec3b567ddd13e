// The interface actions for images on view backgrounds, smart images, speech,
// sounds, videos and questions to the user.
#include "app/actions/uiactionperformer.h"

#include "app/core/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/core/contentfolders.h"
#include "app/web/htmlviewwebengine.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/views/kelsoundmanager.h"
#include "toolkit/views/kelspeech.h"
#include "toolkit/views/kelvideoview.h"
#include "toolkit/views/kelview.h"

#include <QEventLoop>
#include <QTimer>

namespace nuvelo {

using namespace UiReadings;

namespace {

const char* const kTestVoicesText = "This is a test of the speech voices.";

// Alignment codes of background image blocks.
int horizontalCode(const kelString& text)
{
    // "Right" gives 2 and "left" 1; everything else, such as "center" or an empty text, gives 0.
    const char c = firstLower(text);
    return c == 'l' ? 1 : c == 'r' ? 2 : 0;
}

int verticalCode(const kelString& text)
{
    // "top" gives 3 and "bottom" 4, so apart from the shared 0 the vertical codes never coincide
    // with the horizontal ones.
    const char c = firstLower(text);
    return c == 't' ? 3 : c == 'b' ? 4 : 0;
}

// Waits, serving other events, until the speech object has finished.
void waitUntilQuiet(kelSpeech& speech)
{
    // Looks again every 250 ms, so the return can come up to about that much after the speech
    // ends: 600 ms of speech is noticed at about 750 ms. Other events run meanwhile, so another
    // action may stop or start speech during the wait.
    while (speech.isSpeaking()) {
        QEventLoop loop;
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

int UIActionPerformer::addViewImage(Action& action)
{
    kelView* view = nullptr;
    // Two results come back: the renderer to draw with and, through the pointer, its view. The
    // view can stay null although a renderer was found, which is why the repaint below is guarded.
    kelBackgroundRenderer* renderer = backgroundTarget(action, &view);
    if (!renderer)
        return 1;
    const kelPosition at(number(action.getParam("x", true)), number(action.getParam("y", true)));
    renderer->addImage(view, action.getParam("image", true), at,
                       horizontalCode(action.getParam("halign", true)),
                       verticalCode(action.getParam("valign", true)));
    if (view)
        view->update();
    return 0;
}

int UIActionPerformer::clearViewImages(Action& action)
{
    kelView* view = nullptr;
    kelBackgroundRenderer* renderer = backgroundTarget(action, &view);
    if (!renderer)
        return 1;
    renderer->clearImages(true);
    if (view)
        view->update();
    return 0;
}

int UIActionPerformer::advanceSmartImage(Action& action)
{
    kelSmartImage* image = kelSmartImage::findSmartImage(action.getParam("id", true));
    if (!image)
        return 1;
    const kelString sequence = action.getParam("sequenceactions", true);
    // The sequence's actions run unless the parameter is given and reads as false.
    const bool runSequence = sequence.isEmpty() || sequence.toBool();
    const kelString steps = action.getParam("steps", true);
    const kelString toImage = action.getParam("toimage", true);
    // The first one given decides: steps, then toimage, then a single step forward. With steps "2"
    // and a toimage, the image advances by 2 and toimage is ignored.
    if (!steps.isEmpty())
        image->advanceImage(truncated(steps), runSequence);
    else if (!toImage.isEmpty())
        image->showImage(toImage, runSequence);
    else
        image->advanceImage(1, runSequence);
    return 0;
}

int UIActionPerformer::runSmartImageTimer(Action& action)
{
    kelSmartImage* image = kelSmartImage::findSmartImage(action.getParam("id", true));
    if (!image)
        return 1;
    // Compared without lowering the case, unlike the modes of speech and video, so "Start" ends in
    // the failure below.
    const kelString mode = action.getParam("mode", true);
    if (mode == "start") {
        const int millis = truncated(action.getParam("millis", true));
        // A time that is not above 0 is passed as -1, leaving the choice of interval to the timer:
        // "500" gives 500 and "0" gives -1.
        image->runTimer(true, millis > 0 ? millis : -1);
        return 0;
    }
    if (mode == "stop") {
        image->runTimer(false);
        return 0;
    }
    return action.fail("mode", "unknown mode (start or stop)");
}

int UIActionPerformer::speakText(Action& action)
{
    kelSpeech* speech = kelSpeech::instance();
    const kelString mode = action.getParam("mode", true).toLower();
    const kelString text = action.getParam("text", true);
    // The named modes are tried before any text is spoken. A mode not listed here is ignored, and
    // the text, or failing that the view, is spoken as if no mode were given.
    if (mode == "stop") {
        speech->stop();
        return 0;
    }
    if (mode == "pause") {
        speech->pauseOrResume();
        return 0;
    }
    if (mode == "testvoices") {
        const kelString sentence = text.isEmpty() ? kelString(kTestVoicesText) : text;
        for (const kelString& voice : speech->getVoiceNames()) {
            speech->setVoice(voice);
            speech->say(voice + " says " + sentence);
            // Without the wait the next voice would be set while this sentence is still being
            // spoken. The test ends with the last voice it managed to set still selected.
            waitUntilQuiet(*speech);
        }
        return 0;
    }
    if (mode == "setvoice") {
        // The list is in order of preference: the first voice that setVoice accepts ends the
        // search. If none is accepted the action still returns 0.
        for (const kelString& voice : kelString::split(action.getParam("voice", true), ','))
            if (speech->setVoice(voice))
                break;
        return 0;
    }
    if (!text.isEmpty()) {
        speech->say(text);
        return 0;
    }
    if (kelViewable* view = UiReadings::viewNamed(action, "view")) {
        view->speak();
        return 0;
    }
    // With neither a text nor a view to speak, any speech still running is stopped and the action
    // reports failure.
    speech->stop();
    return 1;
}

int UIActionPerformer::speakViewText(Action& action)
{
    kelViewable* view = UiReadings::viewNamed(action, "view");
    if (!view)
        return 1;
    kelString text;
    // The view's accessible text is preferred. Only a view that has none is tried as a web page
    // that speaks for itself, and one that is neither stays silent with the result 0.
    if (view->getAccessibleText(text)) {
        kelSpeech::instance()->say(text);
        return 0;
    }
    // The type name alone does not settle the class, so the cast decides whether the page can be
    // asked to speak.
    if (view->isType("HtmlView"))
        if (auto* page = dynamic_cast<HtmlViewWebEngine*>(view))
            page->speakViewText();
    return 0;
}

int UIActionPerformer::pauseSpeaking(Action&)
{
    kelSpeech::instance()->pauseOrResume();
    return 0;
}

int UIActionPerformer::playSound(Action& action)
{
    // Having no active sound manager is no error: the sound is skipped and the action succeeds.
    if (kelSoundManager* sounds = kelSoundManager::active())
        sounds->play(action.getParam("sound", true));
    return 0;
}

int UIActionPerformer::videoPlayback(Action& action)
{
    kelViewable* found = UiReadings::viewNamed(action, "view");
    if (!found)
        return 1;
    // The type is tested by name before the cast, which separates a wrong kind of view, reported
    // as a failure, from a video view of another class, which is accepted below.
    if (!found->isType("VideoView") && !found->isType("VlcView"))
        return action.fail("view", kelViewable::lookupFailure(found, "VideoView"));
    // A view played by an outside player accepts the action and does nothing.
    auto* view = dynamic_cast<kelVideoView*>(found);
    if (!view)
        return 0;
    const kelString mode = action.getParam("mode", true).toLower();
    if (mode == "play") {
        view->play(action.getParam("restart", true).toBool());
    } else if (mode == "stop") {
        view->stop();
    } else if (mode == "pause") {
        view->pause();
    } else if (mode == "toggle") {
        view->toggle();
    } else if (mode == "rewind" || mode == "rewindandplay") {
        // One branch serves both modes; the flag is true only for "rewindandplay", which goes on
        // playing from the start.
        view->rewind(mode == "rewindandplay");
    } else if (mode == "gototime") {
        view->goToTime(truncated(action.getParam("time", true)));
    } else if (mode == "setvideo") {
        // Videos come from the lab's own folders, a relative name from the
        // module's.
        const kelString name = action.getParam("video", true);
        // An empty path means the name was refused; the user is told and the present video stays.
        // What is loaded is the returned path, not the name from the action.
        const kelString path =
            ContentFolders::confinedPath(name, ContentFolders::Use::Read, action.getOrigin(),
                                         ContentFolders::roots().module);
        if (path.isEmpty()) {
            kelTools::alert("Video Error", "Video view '" + view->getViewId() + "': the video '" + name +
                                               "' is not inside the lab's folders.");
            return 1;
        }
        return view->setVideo(path) ? 0 : 1;
    }
    return 0;
}

int UIActionPerformer::promptUser(Action& action)
{
    const kelString mode = action.getParam("mode", true);
    const kelString options = action.getParam("options", true);
    const kelString title = action.getParam("title", true);
    const kelString text = action.getParam("text", true);
    const kelString answer = action.getParam("default", true);
    // Any options text forces the choice prompt whatever the mode says, so a "yesno" action with
    // options shows the list.
    if (mode == "options" || !options.isEmpty()) {
        kelTools::promptChoice(action.getParam("combobox", true).toBool(), text, options, answer,
                               action.getParam("sort", true).toBool());
    } else if (mode == "string" || mode.isEmpty()) {
        kelTools::promptText(title, text, answer);
    } else if (mode == "yesno") {
        // The flag is the reverse of the default's reading: "yes" passes false and "no" passes
        // true.
        kelTools::promptYesNo(title, text, !answer.toBool(BoolReading::LowerStartsWithY));
    } else if (mode == "openpath" || mode == "savepath") {
        // The folder is the first one given of startdir and default, and the dialogs' own start
        // folder when both are empty.
        kelString start = firstGiven(action, {"startdir", "default"});
        if (start.isEmpty())
            start = kelTools::dialogStartFolder();
        kelString filter = action.getParam("filter", true);
        // "*" separates the parameters of an action text, so a filter writes ANY in its place:
        // "ANY.txt" becomes "*.txt".
        filter.replace("ANY", "*");
        kelTools::promptFile(mode == "savepath", text, start, filter,
                             action.getParam("dirsonly", true).toBool(),
                             action.getParam("multisel", true).toBool());
    } else if (mode == "alert") {
        kelTools::alert(title.isEmpty() ? kelString("Alert") : title, text);
    }
    // The prompts' answers are not part of this result, and a mode that matches no branch shows
    // nothing and also returns 0.
    return 0;
}

} // namespace nuvelo

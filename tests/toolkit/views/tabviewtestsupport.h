// A tab view for tests: its page factory builds plain views ("View") and
// pages that keep a picture of their own ("PicturePage", which saves it into
// the folder it is given, as views with images of their own do).
#pragma once

#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/keltabview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

inline const char* const kTabRect =
    "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>300</Height></ScreenRect>";
inline const char* const kNoteTemplate = "<ViewTemplate id=\"note\"><View><ScreenRect><MinX>0</MinX>"
                                         "<MinY>0</MinY><Width>10</Width><Height>10</Height>"
                                         "</ScreenRect></View></ViewTemplate>";

class PicturePage : public kelView
{
public:
    PicturePage(kelViewable* parent, kelGraphicsTool* tool) : kelView(parent, tool, true) {}
    kelString getTypeName() override { return "PicturePage"; }
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override
    {
        kelView::saveOwnXML(element, folder);
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        picture.save(kelString(folder + "/" + pictureName + ".jpg").toQString(), "jpg");
        element->addChild(new kelXMLElement("Picture", pictureName));
    }
    kelString pictureName = "pond";
};

class TestTabView : public kelTabView
{
public:
    explicit TestTabView(kelGraphicsTool* tool) : kelTabView(nullptr, tool) {}
    kelViewable* createPageView(kelXMLElement* element) override
    {
        kelView* page = nullptr;
        if (element->getName() == "View")
            page = new kelView(this, getGraphicsTool(), true);
        else if (element->getName() == "PicturePage")
            page = new PicturePage(this, getGraphicsTool());
        if (page) {
            page->configureWithXML(element);
            if (const kelXMLElement* picture = element->getChild("Picture"))
                pictures.push_back(picture->getText());
        }
        return page;
    }
    kelStringVector pictures;
};

<?xml version="1.0" encoding="UTF-8"?>
<!-- Echoes the input's root element and every parameter the pipeline passes. -->
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="yes"/>
  <xsl:param name="modulepath"/>
  <xsl:param name="modulename"/>
  <xsl:param name="sectioncount"/>
  <xsl:param name="LinkType"/>
  <xsl:param name="linktype"/>
  <xsl:param name="keep-json-in-elements"/>
  <xsl:param name="skip-root"/>
  <xsl:param name="p"/>
  <xsl:template match="/">
    <Echo root="{name(/*)}">
      <xsl:for-each select="('modulepath', 'modulename', 'sectioncount', 'LinkType', 'linktype',
                             'keep-json-in-elements', 'skip-root', 'p')">
        <xsl:variable name="name" select="."/>
        <xsl:variable name="value" select="($modulepath, $modulename, $sectioncount, $LinkType,
            $linktype, $keep-json-in-elements, $skip-root, $p)[index-of(('modulepath', 'modulename',
            'sectioncount', 'LinkType', 'linktype', 'keep-json-in-elements', 'skip-root', 'p'), $name)]"/>
        <xsl:if test="string($value) != ''">
          <Param name="{$name}" value="{$value}"/>
        </xsl:if>
      </xsl:for-each>
    </Echo>
  </xsl:template>
</xsl:stylesheet>

<?xml version="1.0" encoding="UTF-8"?>
<!-- Does not compile: an unknown instruction in the XSLT namespace. -->
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><xsl:no-such-instruction/></xsl:template>
</xsl:stylesheet>

package com.acme;

public class PartialTest {
	public static void main(java.lang.String[] args) {
		com.acme.Values.touch();
	}
}
